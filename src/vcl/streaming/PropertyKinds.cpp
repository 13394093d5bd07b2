#include "vcl/kernel/Classes.h"
#include "vcl/streaming/StreamingPrivate.h"

#include <cstring>
#include <limits>

// How a published property is read from and stored in a definition: its kind, and the table of
// names its integer values take.

namespace vcl::detail {

void fail(const QString &source, int line, const QString &what)
{
    throw LocatedError(
        QCoreApplication::translate("vcl::Streaming", "%1, line %2: %3").arg(source).arg(line).arg(what));
}

PropKind kindOf(const QMetaProperty &p)
{
    if (p.isFlagType())
        return PropKind::Flags;
    if (p.isEnumType())
        return PropKind::Enum;
    const QMetaType type = p.metaType();
    if (type.flags() & QMetaType::PointerToQObject) {
        const QMetaObject *meta = type.metaObject();
        return meta && meta->inherits(&TCollection::staticMetaObject) ? PropKind::Collection : PropKind::Object;
    }
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return PropKind::Integer;
    case QMetaType::Bool:
        return PropKind::Bool;
    case QMetaType::QString:
        return PropKind::String;
    case QMetaType::Double:
    case QMetaType::Float:
        return PropKind::Double;
    case QMetaType::QStringList:
        return PropKind::StringList;
    case QMetaType::QByteArray:
        return PropKind::ByteArray;
    case QMetaType::QVariant:
        return PropKind::Variant;
    default:
        return PropKind::Unsupported;
    }
}

// The table of named constants an integer property takes its identifiers from. Qt reports a
// typedef of a built-in type by the built-in's name ("int" for TColor), so a class names the
// table beside the property: Q_CLASSINFO("IdentType:Color", "TColor").
QByteArray declaredTypeName(const QMetaProperty &p)
{
    if (const QMetaObject *mo = p.enclosingMetaObject()) {
        const int index = mo->indexOfClassInfo(QByteArray("IdentType:") + p.name());
        if (index >= 0)
            return QByteArray(mo->classInfo(index).value());
    }
    return QByteArray(p.typeName());
}

bool integerFits(int typeId, qint64 v)
{
    auto in = [v](qint64 lo, qint64 hi) { return v >= lo && v <= hi; };
    switch (typeId) {
    case QMetaType::Int:
        return in(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    case QMetaType::UInt:
        return in(0, std::numeric_limits<quint32>::max());
    case QMetaType::Short:
        return in(std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
    case QMetaType::UShort:
        return in(0, std::numeric_limits<quint16>::max());
    case QMetaType::SChar:
        return in(std::numeric_limits<qint8>::min(), std::numeric_limits<qint8>::max());
    case QMetaType::UChar:
        return in(0, std::numeric_limits<quint8>::max());
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return v >= 0;
    default:
        return true;
    }
}

// Qt's own classes (QObject, QWidget, ...) publish properties of their own under Qt's names; the
// notation stores what the platform publishes under its names.
bool isQtClass(const QMetaObject *meta)
{
    const char *name = meta->className();
    return name[0] == 'Q' && name[1] >= 'A' && name[1] <= 'Z' && !std::strstr(name, "::");
}

bool inheritsNamed(const QMetaObject *meta, const QString &className)
{
    for (const QMetaObject *m = meta; m; m = m->superClass()) {
        if (unqualified(m->className()) == className)
            return true;
    }
    return false;
}

} // namespace vcl::detail
