#pragma once

#include "vcl/vcl_export.h"

#include <QList>
#include <QVariant>

struct QMetaObject;

namespace vcl {

// Properties a class publishes because stored definitions set them, but does not act on. A
// definition may give such a property its default value; any other value is refused as not
// supported, naming the definition and line, rather than read and then silently ignored. Each
// layer lists its own in its registration file.
struct UnsupportedProperty
{
    const QMetaObject *meta = nullptr; // the class that publishes it; its descendants follow
    const char *name = nullptr;
    QVariant defaultValue;
};

VCL_EXPORT void addUnsupportedProperty(const QMetaObject *meta, const char *name, const QVariant &defaultValue);

template <class T> void addUnsupportedProperty(const char *name, const QVariant &defaultValue)
{
    addUnsupportedProperty(&T::staticMetaObject, name, defaultValue);
}

// Every property listed so far, in the order listed.
VCL_EXPORT QList<UnsupportedProperty> unsupportedProperties();

} // namespace vcl
