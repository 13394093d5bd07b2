#pragma once

#include "Forms.h"
#include "HostRegister.h"
#include "Translations.h"

#include <QStandardPaths>

// What a program does at start, for a test: the platform's singletons, every layer's classes and
// the program's language, so that the screen under test is the one a user sees.
inline void initHostPlatform()
{
    QStandardPaths::setTestModeEnabled(true);
    vcl::installTranslations();
    vcl::initialize();
    host::registerClasses();
}
