#pragma once

#include "host/host_export.h"

#include <QString>
#include <QStringList>

namespace host {

// True for a text that is empty or holds only blanks.
HOST_EXPORT bool EmptyString(const QString &text);
// The text without surrounding blanks, left-padded with zeros to `width`: "1" gives "0001".
// A longer text is kept whole.
HOST_EXPORT QString Ajusta(const QString &text, int width);
// The format with each %s replaced by the next argument, as the catalogues' texts are written.
HOST_EXPORT QString Format(const QString &format, const QStringList &args);
// Shows the text as an error message. With `abort` true it then ends the current user action
// with a silent abort and does not return.
HOST_EXPORT void MensErro(const QString &text, bool abort);

} // namespace host
