#pragma once

// A password in memory: the process that holds one is not dumpable (no core file, no reading
// of its memory by another process of the user), and the copies the program makes are wiped
// when they go.

#include "host/host_export.h"

#include <QByteArray>
#include <QString>

namespace host::secrets {

// Marks the process as holding a secret, from now until it ends. Idempotent.
HOST_EXPORT void holding();

// Whether libpq may read a password for a connection with these options: from PGPASSWORD, its
// password file (PGPASSFILE, ~/.pgpass, or a `passfile` option) or a service file.
bool serverPasswordMayBeRead(const QString &options);

// Overwrites the text's characters where they are, also in the copies that share them, and
// empties it. Only for texts whose every sharer is done with the secret.
void wipe(QString &text);
void wipe(QByteArray &bytes);

} // namespace host::secrets
