#include "host/db/Secrets.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>
#include <sys/prctl.h>

namespace host::secrets {

void holding()
{
    // The kernel writes no core file of a process that is not dumpable, and refuses other
    // processes of the same user its memory (ptrace, /proc/PID/mem).
    if (::prctl(PR_GET_DUMPABLE) != 0)
        ::prctl(PR_SET_DUMPABLE, 0);
}

bool serverPasswordMayBeRead(const QString &options)
{
    if (!qEnvironmentVariableIsEmpty("PGPASSWORD") || !qEnvironmentVariableIsEmpty("PGSERVICE")
        || options.contains(QLatin1StringView("passfile"), Qt::CaseInsensitive)
        || options.contains(QLatin1StringView("service"), Qt::CaseInsensitive))
        return true;
    const QString file = qEnvironmentVariableIsEmpty("PGPASSFILE") ? QDir::home().filePath(QStringLiteral(".pgpass"))
                                                                   : qEnvironmentVariable("PGPASSFILE");
    return QFileInfo::exists(file);
}

void wipe(QString &text)
{
    // Text in read-only memory (a literal) holds no secret and cannot be written.
    if (!text.isEmpty() && text.data_ptr().isMutable())
        ::explicit_bzero(const_cast<QChar *>(text.constData()), size_t(text.size()) * sizeof(QChar));
    text.clear();
}

void wipe(QByteArray &bytes)
{
    if (!bytes.isEmpty() && bytes.data_ptr().isMutable())
        ::explicit_bzero(const_cast<char *>(bytes.constData()), size_t(bytes.size()));
    bytes.clear();
}

} // namespace host::secrets
