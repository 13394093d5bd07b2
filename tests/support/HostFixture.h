#pragma once

#include "host/HostRegister.h"
#include "vcl/kernel/Translations.h"
#include "vcl/widgets/Forms.h"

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
