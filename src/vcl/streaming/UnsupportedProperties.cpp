/*
 * Keeps one process-wide list that registration appends to and lookup scans from the front.
 */
#include "vcl/streaming/UnsupportedProperties.h"

#include "vcl/streaming/StreamingPrivate.h"

#include <cstring>

namespace vcl {

namespace {

// Registered at start-up and read while definitions are applied, both on the GUI thread.
QList<UnsupportedProperty> &table()
{
    static QList<UnsupportedProperty> properties;
    return properties;
}

} // namespace

void addUnsupportedProperty(const QMetaObject *meta, const char *name, const QVariant &defaultValue)
{
    // Only the pointer is kept, so the name must outlive the table, as a string literal does.
    table().append({ meta, name, defaultValue });
}

QList<UnsupportedProperty> unsupportedProperties()
{
    return table();
}

std::optional<QVariant> detail::unsupportedDefault(const QMetaObject *meta, const char *name)
{
    for (const UnsupportedProperty &entry : table()) {
        // Case matters, and the first match wins: a later entry for a descendant cannot override
        // its ancestor's default.
        if (std::strcmp(entry.name, name) == 0 && meta->inherits(entry.meta))
            return entry.defaultValue;
    }
    return std::nullopt;
}

qsizetype detail::unsupportedCount()
{
    return table().size();
}

} // namespace vcl
