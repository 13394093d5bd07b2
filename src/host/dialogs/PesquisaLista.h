#pragma once

#include "host/host_export.h"
#include "vcl/data/Db.h"

#include <QString>
#include <QStringList>

namespace host {

// Lets the user mark rows of the data source in a selection dialog titled `title`, each row
// identified by its `keyField`. `selection` comes in as the current selection, whose rows open
// marked and listed first, and on OK goes out as the marked keys in the list's order, each in
// single quotes with a quote inside doubled (`'001','017'`); an empty text when none is marked.
// On Cancel it keeps its text. `option` is kept for the callers that pass it and changes nothing.
// Returns true when the user confirmed.
HOST_EXPORT bool PesquisaLista(
    vcl::TDataSource *source, const QString &keyField, const QString &title, bool option, QString &selection);

// As above; on OK `names` also receives the text of `nameField` (a visible field) of each row
// marked, in the order of `selection`, for the caller to show what was picked.
HOST_EXPORT bool PesquisaLista(vcl::TDataSource *source, const QString &keyField, const QString &title, bool option,
    QString &selection, const QString &nameField, QStringList &names);

// The keys of a selection text (vcl::ParseKeys); a text that is not a quoted list (keys
// separated by commas, as typed by hand) is split at its commas.
HOST_EXPORT QStringList SplitKeys(const QString &selection);

} // namespace host
