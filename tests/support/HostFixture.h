#pragma once

#include "Forms.h"
#include "HostRegister.h"

#include <QStandardPaths>

// What a program does at start, for a test: the platform's singletons and every layer's classes.
inline void initHostPlatform()
{
    QStandardPaths::setTestModeEnabled(true);
    vcl::initialize();
    host::registerClasses();
}
