#pragma once

#include "host/HostRegister.h"
#include "vcl/kernel/Translations.h"
#include "vcl/widgets/Forms.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

// What a program does at start, for a test: the platform's singletons, every layer's classes and
// the program's language, so that the screen under test is the one a user sees. Settings go to a
// folder of the process's own: test programs run side by side and would read each other's.
inline void initHostPlatform()
{
    QStandardPaths::setTestModeEnabled(true);
    static const QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    vcl::installTranslations();
    vcl::initialize();
    host::registerClasses();
}
