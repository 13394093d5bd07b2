#pragma once

#include "vcl/vcl_export.h"

#include <QStringList>
#include <optional>

namespace vcl {

// A selection text hands a set of keys from a screen to a query: each key in quotes, a quote
// inside a key doubled, separated by commas ('001','D''AVILA'), so that a key may hold any
// character and the text splits without ambiguity.
VCL_EXPORT QString JoinKeys(const QStringList &keys);

// The keys of a selection text, in its order; blanks between the items are allowed and an empty
// text is no keys. Nothing when the text is not of that form.
VCL_EXPORT std::optional<QStringList> ParseKeys(const QString &text);

} // namespace vcl
