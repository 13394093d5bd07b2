#pragma once

// What the reader, the writer, the applier and the capture of stored definitions share. Private to
// the streaming files: nothing outside them includes it, and nothing here is exported.

#include "vcl/kernel/SysUtils.h"
#include "vcl/streaming/Streaming.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaProperty>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <optional>

namespace vcl::detail {

// Our own errors carry the place already; anything else raised while a property is set gets it
// added on the way out.
class LocatedError : public EReadError
{
public:
    using EReadError::EReadError;
};

// Raises a LocatedError: "source, line N: what".
[[noreturn]] void fail(const QString &source, int line, const QString &what);

inline bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

inline bool sameName(QStringView a, QLatin1StringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// ---------------------------------------------------------------------------------------------
// Limits

// Definitions nest objects and collections; a depth no screen comes near keeps a hostile or broken
// text from exhausting the stack.
constexpr int MaxDepth = 200;

// A definition comes from a resource module that a customer may replace, so its size is bounded
// too. The largest screens, pictures included, take a few hundred kilobytes of text; 8 Mi
// characters leave room for pictures of up to 4 MiB (binary data is two hex digits a byte) while
// the reader's peak stays near 200 MB even for the costliest text (millions of one-character list
// items) and reading takes under a second.
constexpr qsizetype MaxDefinitionLength = qsizetype(8) * 1024 * 1024;
// One string value, its `+` pieces joined: captions, hints and single SQL lines are far shorter;
// longer texts are lists (`Lines`, `SQL.Strings`), whose every item is held to this as well.
constexpr qsizetype MaxStringLength = 64 * 1024;
// Real masks have a few dozen positions. Taking a mask costs the mask edit time that grows with
// the square of its length (50,000 positions: seconds), and every key a little more: a longer
// one would stall the screen.
constexpr qsizetype MaxEditMaskLength = 2048;
// Qt's own bound on a widget's size. Positions and extents beyond it overflow Qt's integer
// geometry once a size is added to a position.
constexpr qint64 MaxGeometry = QWIDGETSIZE_MAX;

// ---------------------------------------------------------------------------------------------
// Property kinds (PropertyKinds.cpp)

enum class PropKind {
    Integer,
    Bool,
    String,
    Double,
    Enum,
    Flags,
    StringList,
    ByteArray,
    Variant,
    Object, // a reference to a component, or a sub-object when read-only
    Collection, // a TCollection the property owns
    Unsupported,
};

PropKind kindOf(const QMetaProperty &p);
// The table of named constants an integer property takes its identifiers from.
QByteArray declaredTypeName(const QMetaProperty &p);
// Whether `v` fits the integer type `typeId` of a property.
bool integerFits(int typeId, qint64 v);
// Qt's own classes (QObject, QWidget, ...), whose properties the notation does not store.
bool isQtClass(const QMetaObject *meta);
// Whether the class or one of its ancestors is named `className` (without namespace).
bool inheritsNamed(const QMetaObject *meta, const QString &className);
// The only value a definition may give a property that the class `meta` publishes but does not
// act on; nothing for every other property (UnsupportedProperties.cpp).
std::optional<QVariant> unsupportedDefault(const QMetaObject *meta, const char *name);
// How many such properties are listed; the list only grows.
qsizetype unsupportedCount();

// ---------------------------------------------------------------------------------------------
// Definition values and property values (PropertyValues.cpp), each the other's inverse.

class PropertyValues
{
    Q_DECLARE_TR_FUNCTIONS(vcl::Streaming)

public:
    // The value a definition gives a property of a scalar kind (Integer to Variant), as the
    // property takes it; a value of the wrong kind or out of range raises an error at its line.
    // `identType` is declaredTypeName(p) for an Integer property.
    static QVariant fromDefinition(const QMetaProperty &p, PropKind kind, const QByteArray &identType,
        const DfmProperty &prop, const QString &source);
    // A property's value as a definition stores it; false when it has no stored form.
    static bool toDefinition(const QMetaProperty &p, PropKind kind, const QVariant &value, DfmValue *out);

    [[noreturn]] static void wrongValue(const DfmProperty &prop, const char *expected, const QString &source);

private:
    static QVariant enumFromDefinition(
        const QMetaProperty &p, PropKind kind, const DfmProperty &prop, const QString &source);
    static QVariant variantFromDefinition(const DfmProperty &prop, const QString &source);
    static bool variantToDefinition(const QVariant &v, DfmValue *out);
};

// ---------------------------------------------------------------------------------------------
// Writing (DfmWriter.cpp)

// A value as the writer puts it after `=`, on one line where it fits.
QString valueText(const DfmValue &v);

// ---------------------------------------------------------------------------------------------
// Handler names (HandlerNames.cpp): which method was bound to which event, so that a captured
// definition names the handler again.

void rememberHandler(QObject *target, const QString &event, const QString &handler);
// The handlers bound to `target` by event name; nullptr when none was.
const QHash<QString, QString> *handlersOf(const QObject *target);

// ---------------------------------------------------------------------------------------------
// References to forms and data modules that do not exist yet (PendingReferences.cpp)

// Remembers a reference `path` (its first segment `rootName`) until that root is created.
void addPendingReference(
    QObject *target, const QMetaProperty &property, const QString &path, const QString &source, int line);
// Forgets what was pending for a property of `target` (it was set meanwhile), and references
// whose target is gone.
void dropPending(const QObject *target, int propertyIndex);
// Follows `segments` from `first` on, starting at `from`: components, named children, object
// properties. nullptr when a step finds nothing.
QObject *walk(QObject *from, const QStringList &segments, qsizetype first);
// Sets a resolved reference; the class must fit the property.
void setReference(
    QObject *target, const QMetaProperty &p, QObject *value, const QString &path, const QString &source, int line);

} // namespace vcl::detail
