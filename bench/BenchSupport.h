#pragma once

// What the benchmarks share: the process's memory as Linux counts it, and the quote inquiry screen
// opened over a database the way the host opens it.

#include "host/HostRegister.h"
#include "host/db/DBGeral.h"
#include "qbv27300/Cli_qbv27300.h"

#include <QByteArray>
#include <QFile>
#include <cstdio>
#include <cstring>
#include <exception>

namespace bench {

// A figure of /proc/self/status in kB ("VmRSS:", "VmHWM:", "RssAnon:", ...); -1 when unreadable.
inline long statusKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(std::strlen(key))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Linux restarts the peak count (VmHWM) from the current size when "5" is written here.
inline void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The platform, the shared data module on `url` and the screen; false, told on stderr, when not.
inline bool openScreen(const QString &url, const char *program)
{
    vcl::initialize();
    host::registerClasses();
    try {
        host::TdtmDBGeral::open(url);
        vcl::Application->CreateForm(frmConsOrca);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s: %s\n", program, e.what());
        return false;
    }
    return true;
}

} // namespace bench
