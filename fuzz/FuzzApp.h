#pragma once

#include "vcl/kernel/SysUtils.h"

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Fontconfig keeps its caches to the end of the process; that is no finding. One target is one
// source file, so this is defined once in each.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" const char *__lsan_default_options()
{
    return "print_suppressions=0";
}

namespace fuzz {

// Qt's warnings of the off-screen platform ("does not support raise()") would bury libFuzzer's
// report; FUZZ_SHOW_ERRORS=1 keeps them.
inline void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    static const bool show = qEnvironmentVariableIsSet("FUZZ_SHOW_ERRORS");
    if (show || type == QtFatalMsg || type == QtCriticalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// The widgets need an application; without a display they draw off screen.
inline void startApplication(int *argc, char ***argv)
{
    qInstallMessageHandler(quietMessages);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: at exit Qt's own globals go first, and a late application would crash.
    static QApplication *app = new QApplication(*argc, *argv);
    Q_UNUSED(app);
}

inline QString text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A broken promise of the code under test: libFuzzer keeps the input that caused it.
[[noreturn]] inline void broken(const char *what, const QString &detail)
{
    qFatal("%s: %s", what, qPrintable(detail.left(2000)));
    std::abort();
}

// A definition the reader refused: FUZZ_SHOW_ERRORS=1 prints why, which shows how far a corpus gets.
inline void refused(const vcl::EReadError &e)
{
    static const bool show = qEnvironmentVariableIsSet("FUZZ_SHOW_ERRORS");
    if (show)
        qWarning("%s", qPrintable(e.Message().left(300)));
}

} // namespace fuzz
