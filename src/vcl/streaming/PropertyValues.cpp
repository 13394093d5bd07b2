/*
 * Converts single values between DfmValue and QVariant, guided by the property's kind. On the way
 * in, fromDefinition checks that the notation suits the kind and that the value fits the type, and
 * it throws an error with source and line otherwise. On the way out, toDefinition picks the
 * notation and returns false when there is none for the value. Enumerations and variants have
 * helpers of their own, and integer constants go through IdentTable in both directions.
 */
#include "vcl/kernel/Classes.h"
#include "vcl/streaming/StreamingPrivate.h"

#include <QMetaEnum>
#include <cmath>

// A definition's value as a property takes it, and a property's value as a definition stores it.
// Both directions live here, side by side, so that what the capture writes reads back the same.

namespace vcl::detail {

namespace {

// The union of the declared bits. Keys with the values 1, 2 and 8 give 11.
int allFlags(const QMetaEnum &e)
{
    int all = 0;
    for (int i = 0; i < e.keyCount(); ++i)
        all |= e.value(i);
    return all;
}

} // namespace

// Does not return, since fail throws; that is why the cases ending in this call do not run on into
// the next one. The value's own line is preferred, with the property's line used when the value
// has none (0). Callers pass the expected text marked but untranslated, and it is translated here.
void PropertyValues::wrongValue(const DfmProperty &prop, const char *expected, const QString &source)
{
    fail(source, prop.value.line ? prop.value.line : prop.line,
        tr("property '%1' takes %2").arg(prop.path, tr(expected)));
}

// ---------------------------------------------------------------------------------------------
// Definition to property

QVariant PropertyValues::fromDefinition(
    const QMetaProperty &p, PropKind kind, const QByteArray &identType, const DfmProperty &prop, const QString &source)
{
    const DfmValue &v = prop.value;
    switch (kind) {
    case PropKind::Integer: {
        qint64 value = 0;
        if (v.kind == DfmValue::Kind::Integer) {
            value = v.integer;
        } else if (v.kind == DfmValue::Kind::Ident) {
            // Names are looked up in the table the caller chose through identType. The number
            // found still has to pass the range check below.
            if (!IdentTable::identToInt(identType, v.text, &value))
                fail(source, prop.line,
                    tr("unknown value '%1' for property '%2' of type %3")
                        .arg(v.text, prop.path, QString::fromLatin1(identType)));
        } else {
            wrongValue(prop, QT_TRANSLATE_NOOP("vcl::Streaming", "an integer"), source);
        }
        const int id = p.metaType().id();
        // Checked against the property's real type before anything is narrowed: 300 for an
        // unsigned char property is refused, not stored as 44.
        if (!integerFits(id, value))
            fail(source, prop.line, tr("value %1 is out of range for property '%2'").arg(value).arg(prop.path));
        // Other integer types travel as a 64-bit value, which holds whatever passed the check
        // above.
        return id == QMetaType::Int ? QVariant(int(value)) : QVariant(value);
    }
    case PropKind::Bool:
        // Only the two identifiers are accepted; a number such as 1 is an error for a Bool
        // property.
        if (v.kind == DfmValue::Kind::Ident) {
            if (sameName(v.text, u"True"))
                return QVariant(true);
            if (sameName(v.text, u"False"))
                return QVariant(false);
        }
        wrongValue(prop, QT_TRANSLATE_NOOP("vcl::Streaming", "True or False"), source);
    case PropKind::String:
        if (v.kind != DfmValue::Kind::String)
            wrongValue(prop, QT_TRANSLATE_NOOP("vcl::Streaming", "a string"), source);
        return QVariant(v.text);
    case PropKind::Double:
        if (v.kind == DfmValue::Kind::Float)
            return QVariant(v.real);
        // A whole number is a valid floating-point value, so 5 is read as 5.0.
        if (v.kind == DfmValue::Kind::Integer)
            return QVariant(double(v.integer));
        wrongValue(prop, QT_TRANSLATE_NOOP("vcl::Streaming", "a number"), source);
    case PropKind::Enum:
    case PropKind::Flags:
        return enumFromDefinition(p, kind, prop, source);
    case PropKind::StringList:
        if (v.kind != DfmValue::Kind::List)
            wrongValue(prop, QT_TRANSLATE_NOOP("vcl::Streaming", "a list of strings"), source);
        return QVariant(v.items);
    case PropKind::ByteArray:
        if (v.kind != DfmValue::Kind::Binary)
            wrongValue(prop, QT_TRANSLATE_NOOP("vcl::Streaming", "binary data"), source);
        return QVariant(v.bytes);
    case PropKind::Variant:
        return variantFromDefinition(prop, source);
    case PropKind::Object:
    case PropKind::Collection:
    case PropKind::Unsupported:
        // These kinds hold no plain value and share the error below.
        break;
    }
    fail(source, prop.line,
        tr("property '%1' of type %2 cannot be set from a definition")
            .arg(prop.path, QString::fromLatin1(p.typeName())));
}

// Accepts a number for both kinds, an identifier for an enumeration only and a set for flags only.
QVariant PropertyValues::enumFromDefinition(
    const QMetaProperty &p, PropKind kind, const DfmProperty &prop, const QString &source)
{
    const DfmValue &v = prop.value;
    const QMetaEnum e = p.enumerator();
    int value = 0;
    if (v.kind == DfmValue::Kind::Integer) {
        // Has to come before the cast: 4294967297 would be cut down to 1 and could then pass as a
        // declared value.
        if (!integerFits(QMetaType::Int, v.integer))
            fail(source, prop.line, tr("value %1 is out of range for property '%2'").arg(v.integer).arg(prop.path));
        value = int(v.integer);
        // A value the type does not declare would be undefined behaviour once it is stored.
        if (kind == PropKind::Enum && !e.valueToKey(value))
            fail(source, prop.line,
                tr("value %1 is not one of the values of property '%2' (%3)")
                    .arg(value)
                    .arg(prop.path, QString::fromLatin1(e.enumName())));
        // Any bit outside the declared ones is refused. With declared bits adding up to 11, the
        // value 4 leaves 4 after masking and fails, while 9 leaves 0 and passes.
        if (kind == PropKind::Flags && (value & ~allFlags(e)) != 0)
            fail(source, prop.line,
                tr("value %1 holds flags that property '%2' (%3) does not have")
                    .arg(value)
                    .arg(prop.path, QString::fromLatin1(e.enumName())));
    } else if (kind == PropKind::Enum && v.kind == DfmValue::Kind::Ident) {
        bool ok = false;
        value = e.keyToValue(v.text.toLatin1().constData(), &ok);
        if (!ok)
            fail(source, prop.line, tr("unknown value '%1' for property '%2'").arg(v.text, prop.path));
    } else if (kind == PropKind::Flags && v.kind == DfmValue::Kind::Set) {
        // The bits of the named keys are combined, and an empty set leaves the value at 0. An
        // unknown key throws before the partial result can be used.
        for (const QString &key : v.items) {
            bool ok = false;
            value |= e.keyToValue(key.toLatin1().constData(), &ok);
            if (!ok)
                fail(source, prop.line, tr("unknown value '%1' in the set of '%2'").arg(key, prop.path));
        }
    } else {
        wrongValue(prop,
            kind == PropKind::Flags ? QT_TRANSLATE_NOOP("vcl::Streaming", "a set")
                                    : QT_TRANSLATE_NOOP("vcl::Streaming", "an identifier"),
            source);
    }
    const QMetaType type = p.metaType();
    // The variant constructor copies as many bytes as the type has, starting at the address of an
    // int. It is therefore used only when the sizes agree; an enumeration stored in one byte, for
    // example, is passed on as a plain int.
    return type.sizeOf() == sizeof(int) ? QVariant(type, &value) : QVariant(value);
}

// A variant property declares no type, so the notation alone decides what the variant will hold.
QVariant PropertyValues::variantFromDefinition(const DfmProperty &prop, const QString &source)
{
    const DfmValue &v = prop.value;
    switch (v.kind) {
    case DfmValue::Kind::Integer:
        // The smaller type is used when possible: 7 becomes an int, while 3000000000 exceeds the
        // int maximum of 2147483647 and stays 64-bit.
        return integerFits(QMetaType::Int, v.integer) ? QVariant(int(v.integer)) : QVariant(v.integer);
    case DfmValue::Kind::Float:
        return QVariant(v.real);
    case DfmValue::Kind::String:
        return QVariant(v.text);
    case DfmValue::Kind::Ident:
        if (sameName(v.text, u"True"))
            return QVariant(true);
        if (sameName(v.text, u"False"))
            return QVariant(false);
        // Any other identifier has no meaning without a declared type and ends in the error below.
        break;
    case DfmValue::Kind::List:
        return QVariant(v.items);
    case DfmValue::Kind::Binary:
        return QVariant(v.bytes);
    case DfmValue::Kind::Set:
    case DfmValue::Kind::Collection:
        break;
    }
    wrongValue(prop, QT_TRANSLATE_NOOP("vcl::Streaming", "a number, a string, True or False"), source);
}

// ---------------------------------------------------------------------------------------------
// Property to definition

bool PropertyValues::toDefinition(const QMetaProperty &p, PropKind kind, const QVariant &value, DfmValue *out)
{
    // Each case sets the kind and the one field that goes with it. After a false return, out may
    // already be partly filled and must not be used.
    switch (kind) {
    case PropKind::Integer: {
        const qint64 v = value.toLongLong();
        // A value with a named constant is stored by that name, in the table given by the
        // property's declared type. The plain number is the fallback.
        if (IdentTable::intToIdent(declaredTypeName(p), v, &out->text)) {
            out->kind = DfmValue::Kind::Ident;
        } else {
            out->kind = DfmValue::Kind::Integer;
            out->integer = v;
        }
        return true;
    }
    case PropKind::Bool:
        out->kind = DfmValue::Kind::Ident;
        out->text = value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        return true;
    case PropKind::String:
        out->kind = DfmValue::Kind::String;
        out->text = value.toString();
        return true;
    case PropKind::Double:
        out->kind = DfmValue::Kind::Float;
        out->real = value.toDouble();
        // Infinity and NaN are reported as having no form in a definition.
        return std::isfinite(out->real);
    case PropKind::Enum: {
        const int v = value.toInt();
        if (const char *key = p.enumerator().valueToKey(v)) {
            out->kind = DfmValue::Kind::Ident;
            out->text = QString::fromLatin1(key);
        } else {
            out->kind = DfmValue::Kind::Integer;
            out->integer = v;
        }
        return true;
    }
    case PropKind::Flags: {
        const QMetaEnum e = p.enumerator();
        const int v = value.toInt();
        // Zero is kept apart and becomes the empty set, which is read back as 0. Asking for its
        // keys could give the name of a key declared as 0.
        const QByteArray keys = v == 0 ? QByteArray() : e.valueToKeys(v);
        if (v == 0) {
            // Leaves items as it is, so the caller has to pass in a fresh value.
            out->kind = DfmValue::Kind::Set;
        } else if (e.keysToValue(keys.constData()) == v) {
            // Converting the keys back shows whether they cover the whole value. With only A = 1
            // and B = 2 declared, 3 comes back as 3 and is stored as a set, but 5 yields just A,
            // which is 1, so the number 5 is stored instead.
            out->kind = DfmValue::Kind::Set;
            out->items = QString::fromLatin1(keys).split(QLatin1Char('|'));
        } else {
            out->kind = DfmValue::Kind::Integer;
            out->integer = v;
        }
        return true;
    }
    case PropKind::StringList:
        out->kind = DfmValue::Kind::List;
        out->items = value.toStringList();
        return true;
    case PropKind::ByteArray:
        out->kind = DfmValue::Kind::Binary;
        out->bytes = value.toByteArray();
        return true;
    case PropKind::Variant:
        // The cast unwraps a variant held inside another one and returns any other variant
        // unchanged.
        return variantToDefinition(value.value<QVariant>(), out);
    case PropKind::Object:
    case PropKind::Collection:
    case PropKind::Unsupported:
        break;
    }
    return false;
}

// The type held now selects the notation. The exact integer type is not kept: a short holding 7 is
// stored as an integer and is read back as an int.
bool PropertyValues::variantToDefinition(const QVariant &v, DfmValue *out)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt:
        out->kind = DfmValue::Kind::Integer;
        out->integer = v.toLongLong();
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        // A double keeps the float notation even for a whole number, so 5.0 does not come back as
        // an integer.
        out->kind = DfmValue::Kind::Float;
        out->real = v.toDouble();
        return std::isfinite(out->real);
    case QMetaType::QString:
        out->kind = DfmValue::Kind::String;
        out->text = v.toString();
        return true;
    case QMetaType::Bool:
        out->kind = DfmValue::Kind::Ident;
        out->text = v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        return true;
    case QMetaType::QStringList:
        out->kind = DfmValue::Kind::List;
        out->items = v.toStringList();
        return true;
    case QMetaType::QByteArray:
        out->kind = DfmValue::Kind::Binary;
        out->bytes = v.toByteArray();
        return true;
    default:
        // Covers the empty variant as well as types without a notation; the capture then leaves
        // the property out.
        return false;
    }
}

} // namespace vcl::detail
