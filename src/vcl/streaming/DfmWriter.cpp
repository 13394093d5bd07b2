/*
 * Writes a DfmNode tree as text that the reader's parser takes back. writeNode emits a header
 * line, the properties, the children and a closing 'end', each level two spaces deeper; writeValue
 * chooses the notation by the value's kind and calls writeProperty again for collection items. All
 * of them append to one string passed down by reference. Nodes and properties finish their line,
 * while values do not, so the caller decides what follows.
 */
#include "vcl/streaming/StreamingPrivate.h"

#include <QLocale>
#include <cmath>

// Tree to text, in the layout the platform's own writer uses.

namespace vcl {

using namespace detail;

namespace {

// Counted in UTF-16 units of the value, without the quotes and escapes that are added around them.
constexpr qsizetype StringPieceLength = 64;
constexpr qsizetype BinaryLineLength = 64; // hex digits

void indentTo(QString &out, int indent)
{
    out.append(QString(indent, QLatin1Char(' ')));
}

// Printable characters go between quotes; control characters and lone surrogates (which UTF-8
// cannot carry) as #nn.
void appendQuoted(QString &out, QStringView s)
{
    if (s.isEmpty()) {
        out += QLatin1StringView("''");
        return;
    }
    // Whether a quote is open in the output. Switching between literal and #nn closes or reopens
    // it, so a, tab, b comes out as 'a'#9'b' with no gap, which the lexer reads as one string.
    bool open = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        bool literal = c.unicode() >= 32 && c.unicode() != 127;
        // Half of a surrogate pair is literal only beside its other half, so that both units of a
        // character stay in the same quoted run.
        if (c.isHighSurrogate())
            literal = i + 1 < s.size() && s.at(i + 1).isLowSurrogate();
        else if (c.isLowSurrogate())
            literal = i > 0 && s.at(i - 1).isHighSurrogate();
        if (literal) {
            if (!open) {
                out += QLatin1Char('\'');
                open = true;
            }
            // A quote in the text is doubled: it's becomes 'it''s'.
            if (c == QLatin1Char('\''))
                out += QLatin1Char('\'');
            out += c;
        } else {
            if (open) {
                out += QLatin1Char('\'');
                open = false;
            }
            out += QLatin1Char('#');
            out += QString::number(c.unicode());
        }
    }
    if (open)
        out += QLatin1Char('\'');
}

// Long texts are split into pieces joined by `+`, one piece a line.
void appendString(QString &out, const QString &s, int indent)
{
    if (s.size() <= StringPieceLength) {
        appendQuoted(out, s);
        return;
    }
    qsizetype pos = 0;
    while (pos < s.size()) {
        qsizetype len = std::min(StringPieceLength, s.size() - pos);
        // Keeps a surrogate pair in one piece; cut apart, each half would be written as a #nn
        // code. A piece followed by more text is 64 units long, so shortening it to 63 still moves
        // the loop forward.
        if (pos + len < s.size() && s.at(pos + len - 1).isHighSurrogate())
            --len;
        if (pos > 0) {
            out += QLatin1StringView(" +\n");
            indentTo(out, indent);
        }
        appendQuoted(out, QStringView(s).sliced(pos, len));
        pos += len;
    }
}

// The shortest digits that read back as the same double. Infinity and NaN have no notation as
// numbers and would be read back as identifiers, so they raise an Exception.
QString formatFloat(double value)
{
    if (!std::isfinite(value))
        throw Exception(QCoreApplication::translate("vcl::Streaming", "The number %1 cannot be written to a definition")
                            .arg(value));
    QString s = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Without a point or exponent the reader would make it an Integer: 3 is written as "3.0".
    if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')))
        s += QLatin1StringView(".0");
    return s;
}

// Declared ahead because collection items make writeValue and writeProperty call each other.
void writeProperty(QString &out, const DfmProperty &prop, int indent);

// Starts in the middle of a line and adds no line break at the end. `indent` is that of the
// property which holds the value; continuation lines are set deeper from there.
void writeValue(QString &out, const DfmValue &v, int indent)
{
    switch (v.kind) {
    case DfmValue::Kind::Integer:
        out += QString::number(v.integer);
        return;
    case DfmValue::Kind::Float:
        out += formatFloat(v.real);
        return;
    case DfmValue::Kind::String:
        appendString(out, v.text, indent + 2);
        return;
    case DfmValue::Kind::Ident:
        out += v.text;
        return;
    case DfmValue::Kind::Set:
        out += QLatin1Char('[');
        out += v.items.join(QLatin1StringView(", "));
        out += QLatin1Char(']');
        return;
    case DfmValue::Kind::List:
        out += QLatin1Char('(');
        // No separator is needed between items, as each string on its own is an item. Continued
        // pieces of a long item go two further in; an empty list is "()".
        for (const QString &item : v.items) {
            out += QLatin1Char('\n');
            indentTo(out, indent + 2);
            appendString(out, item, indent + 4);
        }
        out += QLatin1Char(')');
        return;
    case DfmValue::Kind::Binary: {
        out += QLatin1Char('{');
        const QByteArray hex = v.bytes.toHex().toUpper();
        // Lines of 64 digits hold 32 bytes each, and the last may be shorter. Empty data gives
        // "{}".
        for (qsizetype pos = 0; pos < hex.size(); pos += BinaryLineLength) {
            out += QLatin1Char('\n');
            indentTo(out, indent + 2);
            out += QLatin1StringView(hex.constData() + pos, std::min(BinaryLineLength, hex.size() - pos));
        }
        out += QLatin1Char('}');
        return;
    }
    case DfmValue::Kind::Collection:
        out += QLatin1Char('<');
        for (const DfmValue::Item &item : v.collection) {
            out += QLatin1Char('\n');
            indentTo(out, indent + 2);
            out += QLatin1StringView("item\n");
            for (const DfmProperty &p : item.properties)
                writeProperty(out, p, indent + 4);
            indentTo(out, indent + 2);
            out += QLatin1StringView("end");
        }
        out += QLatin1Char('>');
        return;
    }
}

void writeProperty(QString &out, const DfmProperty &prop, int indent)
{
    indentTo(out, indent);
    out += prop.path;
    out += QLatin1StringView(" = ");
    writeValue(out, prop.value, indent);
    out += QLatin1Char('\n');
}

void writeNode(QString &out, const DfmNode &node, int indent)
{
    indentTo(out, indent);
    switch (node.kind) {
    case DfmNode::Kind::Object:
        out += QLatin1StringView("object ");
        break;
    case DfmNode::Kind::Inherited:
        out += QLatin1StringView("inherited ");
        break;
    case DfmNode::Kind::Inline:
        out += QLatin1StringView("inline ");
        break;
    }
    if (!node.name.isEmpty()) {
        out += node.name;
        out += QLatin1StringView(": ");
    }
    out += node.className;
    out += QLatin1Char('\n');
    // Properties come before children, whatever their order in the text the tree was read from:
    // the node keeps them in two separate sequences. Within each sequence the order is kept.
    for (const DfmProperty &p : node.properties)
        writeProperty(out, p, indent + 2);
    for (const DfmNode &child : node.children)
        writeNode(out, child, indent + 2);
    indentTo(out, indent);
    out += QLatin1StringView("end\n");
}

} // namespace

// The notation of a single value, as it would stand after the '=' of a property that is not
// indented.
QString detail::valueText(const DfmValue &v)
{
    QString out;
    writeValue(out, v, 0);
    return out;
}

// The reader uses this to show an offending character in a message, where a control character
// appears as its #nn code.
QString dfmString(QStringView text)
{
    QString out;
    appendQuoted(out, text);
    return out;
}

QString writeDfm(const DfmNode &node)
{
    QString out;
    writeNode(out, node, 0);
    return out;
}

} // namespace vcl
