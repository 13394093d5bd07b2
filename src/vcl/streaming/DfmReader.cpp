/*
 * Parses a definition text into a DfmNode tree, or raises an error that names the source and a
 * line. loadDfm reads a file and decodes it as UTF-8, parseDfm bounds the length, and a Parser
 * made for that one text does the rest. Its lexer keeps one token of look-ahead in m_tok, and the
 * parse methods descend recursively: an entry holds properties and child entries, a property holds
 * a value, and a collection value holds items with properties again. Binary data is the exception:
 * it is read from the characters directly, so that step depends on where the lexer stands.
 */
#include "vcl/streaming/StreamingPrivate.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <limits>

// Text to tree: the lexer and the parser of the notation.

namespace vcl {

using namespace detail;

namespace {

// Recursive descent over one text. The parse methods start with m_tok on the first token of their
// construct and leave it on the token after it, so a new one has to end with next() as well. Text
// and source are held by reference and must outlive the parser; parseDfm uses it as a temporary
// within one expression.
class Parser
{
    Q_DECLARE_TR_FUNCTIONS(vcl::Streaming)

public:
    Parser(const QString &text, const QString &source)
        : m_text(text)
        , m_source(source)
    {
        // A byte-order mark is neither space nor letter, so the lexer would refuse it as an
        // unexpected character if it were not stepped over here.
        if (!m_text.isEmpty() && m_text.front() == QChar(0xFEFF))
            m_pos = 1;
        // Loads the first token, which parseRoot examines without calling next() itself.
        next();
    }

    DfmNode parseRoot()
    {
        if (!isEntryKeyword())
            error(tr("expected 'object', 'inherited' or 'inline', found %1").arg(describe()));
        DfmNode root = parseEntry(0);
        // One text holds one root: a second entry after the closing 'end' is an error, not a
        // sibling.
        if (m_tok.type != Tok::End)
            error(tr("unexpected %1 after the final 'end'").arg(describe()));
        return root;
    }

private:
    enum class Tok { End, Ident, Integer, Float, String, Symbol };
    struct Token
    {
        Tok type = Tok::End;
        // A view into m_text, not into the token, so a copy of the view stays valid after next()
        // has moved on.
        QStringView text; // Ident, Symbol, numbers: as written
        QString string; // String: the value
        qint64 integer = 0;
        double real = 0;
        int line = 1;
    };

    // Reports at the line where the current token starts. Use errorAt when the useful line is an
    // earlier one, such as the opening of a construct that is never closed.
    [[noreturn]] void error(const QString &what) const { fail(m_source, m_tok.line, what); }
    [[noreturn]] void errorAt(int line, const QString &what) const { fail(m_source, line, what); }

    // Names the current token for a message. Strings are not quoted back, since their content may
    // be very long.
    QString describe() const
    {
        switch (m_tok.type) {
        case Tok::End:
            return tr("the end of the text");
        case Tok::String:
            return tr("a string");
        case Tok::Ident:
        case Tok::Integer:
        case Tok::Float:
        case Tok::Symbol:
            break;
        }
        return QLatin1Char('\'') + m_tok.text.toString() + QLatin1Char('\'');
    }

    bool isSymbol(char c) const { return m_tok.type == Tok::Symbol && m_tok.text.front() == QLatin1Char(c); }
    // N counts the literal's terminating null, hence N - 1. Comparing the sizes first rejects most
    // tokens without looking at their characters. Keywords have no token type of their own, so
    // they arrive as Ident and are told apart here.
    template <qsizetype N> bool isWord(const char (&word)[N]) const
    {
        return m_tok.type == Tok::Ident && m_tok.text.size() == N - 1
            && sameName(m_tok.text, QLatin1StringView(word, N - 1));
    }
    bool isEntryKeyword() const { return isWord("object") || isWord("inherited") || isWord("inline"); }

    // Letters are Unicode letters, so an accented component name is a single identifier.
    static bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
    static bool isIdentPart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }
    static int hexDigit(QChar c)
    {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9')
            return u - '0';
        if (u >= 'a' && u <= 'f')
            return u - 'a' + 10;
        if (u >= 'A' && u <= 'F')
            return u - 'A' + 10;
        return -1;
    }

    // Locals rather than members in the loops: the compiler need not reload them on every character.
    void skipSpace()
    {
        const QChar *text = m_text.constData();
        const qsizetype n = m_text.size();
        qsizetype pos = m_pos;
        int line = m_line;
        for (; pos < n; ++pos) {
            const QChar c = text[pos];
            if (c == QLatin1Char('\n')) {
                ++line;
            } else if (c == QLatin1Char('\r')) {
                // A carriage return counts as a line only when no line feed follows. "\r\n" is
                // thus counted once, at the line feed, and a lone "\r" still counts.
                if (pos + 1 >= n || text[pos + 1] != QLatin1Char('\n'))
                    ++line;
            } else if (!c.isSpace()) {
                break;
            }
        }
        m_pos = pos;
        m_line = line;
    }

    // Replaces m_tok with the next token and leaves m_pos just behind it, with nothing read ahead.
    // readBinary relies on that: when m_tok is '{', m_pos is at the first character of the data.
    void next()
    {
        skipSpace();
        // Taken after the space is skipped and before the token is read, so that errors raised
        // while lexing already carry the right line.
        m_tok.line = m_line;
        m_tok.string.clear();
        const qsizetype n = m_text.size();
        if (m_pos >= n) {
            m_tok.type = Tok::End;
            m_tok.text = {};
            return;
        }
        const qsizetype start = m_pos;
        const QChar c = m_text.at(m_pos);
        if (isIdentStart(c)) {
            const QChar *text = m_text.constData();
            qsizetype pos = m_pos + 1;
            while (pos < n) {
                const QChar d = text[pos];
                // A dot joins the identifier only when a letter or underscore follows, so
                // "Font.Name" is one token and serves as a property path. The step of two takes
                // the dot and the character just tested.
                if (isIdentPart(d))
                    ++pos;
                else if (d == QLatin1Char('.') && pos + 1 < n && isIdentStart(text[pos + 1]))
                    pos += 2;
                else
                    break;
            }
            m_pos = pos;
            m_tok.type = Tok::Ident;
            m_tok.text = QStringView(m_text).sliced(start, m_pos - start);
            return;
        }
        // A sign belongs to a number only when a digit or '$' follows at once. Otherwise '+' falls
        // through to the symbols, where it joins strings, and '-' is an unexpected character.
        if (c.isDigit() || c == QLatin1Char('$')
            || ((c == QLatin1Char('-') || c == QLatin1Char('+')) && m_pos + 1 < n
                && (m_text.at(m_pos + 1).isDigit() || m_text.at(m_pos + 1) == QLatin1Char('$')))) {
            lexNumber();
            return;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('#')) {
            lexString();
            return;
        }
        static const QLatin1StringView symbols("=:[](){}<>,+");
        if (symbols.contains(c)) {
            ++m_pos;
            m_tok.type = Tok::Symbol;
            m_tok.text = QStringView(m_text).sliced(start, 1);
            return;
        }
        error(tr("unexpected character %1").arg(dfmString(QStringView(&c, 1))));
    }

    // Reads a signed decimal integer, a '$' hexadecimal integer or a decimal float. Integers are
    // gathered as an unsigned magnitude and checked against the signed range afterwards, which
    // lets the lowest qint64 be read without overflow.
    void lexNumber()
    {
        const qsizetype n = m_text.size();
        const qsizetype start = m_pos;
        bool negative = false;
        if (m_text.at(m_pos) == QLatin1Char('-') || m_text.at(m_pos) == QLatin1Char('+'))
            negative = m_text.at(m_pos++) == QLatin1Char('-');
        if (m_text.at(m_pos) == QLatin1Char('$')) {
            ++m_pos;
            const qsizetype digits = m_pos;
            quint64 value = 0;
            while (m_pos < n && hexDigit(m_text.at(m_pos)) >= 0) {
                // Tested before the shift: a value above max >> 4 has bits set in its top four,
                // which the shift would drop.
                if (value > (std::numeric_limits<quint64>::max() >> 4))
                    error(tr("number out of range"));
                value = (value << 4) | quint64(hexDigit(m_text.at(m_pos)));
                ++m_pos;
            }
            // Set before the checks below, because numberText() and the messages start from this
            // view.
            m_tok.text = QStringView(m_text).sliced(start, m_pos - start);
            if (m_pos == digits)
                error(tr("expected hexadecimal digits after '$'"));
            if (m_pos < n && isIdentPart(m_text.at(m_pos)))
                error(tr("invalid number '%1'").arg(numberText()));
            // The negative range reaches one further: 9223372036854775807 is the largest positive
            // magnitude, 9223372036854775808 the largest negative one. For the latter, 0 - value
            // in unsigned arithmetic keeps the bit pattern of the lowest qint64.
            const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
            if (value > limit)
                error(tr("number out of range: %1").arg(m_tok.text));
            m_tok.type = Tok::Integer;
            m_tok.integer = negative ? qint64(0 - value) : qint64(value);
            return;
        }
        bool isFloat = false;
        while (m_pos < n && m_text.at(m_pos).isDigit())
            ++m_pos;
        // The point is taken only with a digit behind it: "1.5" is a float, while "1." ends the
        // number at "1" and leaves the point to be refused as the next token.
        if (m_pos + 1 < n && m_text.at(m_pos) == QLatin1Char('.') && m_text.at(m_pos + 1).isDigit()) {
            isFloat = true;
            m_pos += 2;
            while (m_pos < n && m_text.at(m_pos).isDigit())
                ++m_pos;
        }
        if (m_pos < n && (m_text.at(m_pos) == QLatin1Char('e') || m_text.at(m_pos) == QLatin1Char('E'))) {
            // Looks ahead with its own position, so that m_pos moves only if the exponent has
            // digits. "1e5" is a float; for "1e" the 'e' stays unread and the check below reports
            // the number as invalid.
            qsizetype p = m_pos + 1;
            if (p < n && (m_text.at(p) == QLatin1Char('+') || m_text.at(p) == QLatin1Char('-')))
                ++p;
            if (p < n && m_text.at(p).isDigit()) {
                isFloat = true;
                m_pos = p;
                while (m_pos < n && m_text.at(m_pos).isDigit())
                    ++m_pos;
            }
        }
        m_tok.text = QStringView(m_text).sliced(start, m_pos - start);
        if (m_pos < n && isIdentPart(m_text.at(m_pos)))
            error(tr("invalid number '%1'").arg(numberText()));
        bool ok = false;
        if (isFloat) {
            m_tok.type = Tok::Float;
            m_tok.real = m_tok.text.toDouble(&ok);
            if (!ok || !std::isfinite(m_tok.real))
                error(tr("number out of range: %1").arg(m_tok.text));
        } else {
            m_tok.type = Tok::Integer;
            quint64 value = 0;
            for (qsizetype i = negative || m_tok.text.front() == QLatin1Char('+') ? 1 : 0; i < m_tok.text.size(); ++i) {
                const quint64 digit = quint64(m_tok.text.at(i).unicode() - '0');
                // Rearranged from value * 10 + digit > max so that the test cannot overflow
                // itself. With value 1844674407370955161 a digit 5 still fits, exactly at the
                // quint64 maximum, and a 6 is refused.
                if (value > (std::numeric_limits<quint64>::max() - digit) / 10)
                    error(tr("number out of range: %1").arg(m_tok.text));
                value = value * 10 + digit;
            }
            const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
            if (value > limit)
                error(tr("number out of range: %1").arg(m_tok.text));
            m_tok.integer = negative ? qint64(0 - value) : qint64(value);
        }
    }

    // The number together with the identifier characters stuck to it, for messages: "12abc" is
    // shown whole although m_tok.text ends at "12". Needs m_tok.text to be set already.
    QString numberText() const
    {
        qsizetype end = m_pos;
        while (end < m_text.size() && isIdentPart(m_text.at(end)))
            ++end;
        return m_text.mid(m_tok.text.data() - m_text.constData(), end - (m_tok.text.data() - m_text.constData()));
    }

    // Quoted pieces and #nn character codes, side by side: 'Or'#231'amento'.
    void lexString()
    {
        const qsizetype n = m_text.size();
        const qsizetype start = m_pos;
        QString &out = m_tok.string;
        while (m_pos < n) {
            const QChar c = m_text.at(m_pos);
            if (c == QLatin1Char('\'')) {
                ++m_pos;
                for (;;) {
                    // The run up to the next quote goes in at once.
                    qsizetype end = m_pos;
                    // A line break stops the run too, so a forgotten quote is reported on its own
                    // line instead of swallowing the following ones.
                    while (end < n && m_text.at(end) != QLatin1Char('\'') && m_text.at(end) != QLatin1Char('\n')
                        && m_text.at(end) != QLatin1Char('\r'))
                        ++end;
                    if (end >= n || m_text.at(end) != QLatin1Char('\''))
                        error(tr("unterminated string"));
                    if (out.size() + (end - m_pos) > MaxStringLength)
                        stringTooLong();
                    out += QStringView(m_text).sliced(m_pos, end - m_pos);
                    m_pos = end + 1;
                    // A quote directly behind the closing one stands for a quote in the text:
                    // 'it''s' gives it's, and the loop goes on with the same piece. For the empty
                    // string '' the first run has length zero and the loop ends here.
                    if (m_pos < n && m_text.at(m_pos) == QLatin1Char('\'')) {
                        out += QLatin1Char('\'');
                        ++m_pos;
                        continue;
                    }
                    break;
                }
            } else if (c == QLatin1Char('#')) {
                ++m_pos;
                const bool hex = m_pos < n && m_text.at(m_pos) == QLatin1Char('$');
                if (hex)
                    ++m_pos;
                const qsizetype digits = m_pos;
                quint32 code = 0;
                while (m_pos < n) {
                    const int d = hex ? hexDigit(m_text.at(m_pos))
                                      : (m_text.at(m_pos).isDigit() ? m_text.at(m_pos).digitValue() : -1);
                    if (d < 0)
                        break;
                    code = code * (hex ? 16 : 10) + quint32(d);
                    // Checked after each digit, so code is at most 0x10FFFF before the next
                    // multiplication, and 0x10FFFF * 16 + 15 still fits in 32 bits however many
                    // digits follow.
                    if (code > 0x10FFFF)
                        error(tr("character code out of range"));
                    ++m_pos;
                }
                if (m_pos == digits)
                    error(tr("expected a character code after '#'"));
                // Room for two units, because a code above 0xFFFF is stored as a surrogate pair.
                if (out.size() + 2 > MaxStringLength)
                    stringTooLong();
                if (code > 0xFFFF) {
                    const char32_t ucs4 = code;
                    out += QString::fromUcs4(&ucs4, 1);
                } else {
                    out += QChar(char16_t(code));
                }
            } else {
                break;
            }
        }
        m_tok.type = Tok::String;
        m_tok.text = QStringView(m_text).sliced(start, m_pos - start);
    }

    [[noreturn]] void stringTooLong() const { error(tr("string longer than %1 characters").arg(MaxStringLength)); }

    // Reads `{ hex }` straight from the text: the digits are no tokens of their own.
    QByteArray readBinary()
    {
        const qsizetype n = m_text.size();
        QByteArray bytes;
        // The first digit of a pair, or -1 between pairs. It survives spaces and line breaks, so
        // "4" at the end of one line and "1" on the next make the byte 0x41.
        int high = -1;
        for (;;) {
            if (m_pos >= n)
                error(tr("unterminated binary data: '}' expected"));
            const QChar c = m_text.at(m_pos++);
            if (c == QLatin1Char('}'))
                break;
            if (c == QLatin1Char('\n')) {
                ++m_line;
                continue;
            }
            if (c.isSpace())
                continue;
            const int d = hexDigit(c);
            if (d < 0) {
                // The current token is still the opening brace, so its line is moved to the place
                // of the fault before error() uses it.
                m_tok.line = m_line;
                error(tr("invalid character %1 in binary data").arg(dfmString(QStringView(&c, 1))));
            }
            if (high < 0) {
                high = d;
            } else {
                bytes.append(char((high << 4) | d));
                high = -1;
            }
        }
        if (high >= 0) {
            m_tok.line = m_line;
            error(tr("binary data has an odd number of hexadecimal digits"));
        }
        return bytes;
    }

    // `what` is a message pattern with %1 for `arg` (marked for translation), built only when it is needed.
    QString expectIdent(const char *what, const QString &arg)
    {
        if (m_tok.type != Tok::Ident)
            error(tr("expected %1, found %2").arg(tr(what).arg(arg), describe()));
        QString s = m_tok.text.toString();
        next();
        return s;
    }

    // Reads from the keyword through the matching 'end'. `depth` is 0 for the root and grows by
    // one for each entry around this one; the limit bounds the recursion and with it the stack a
    // hostile or damaged text can use.
    DfmNode parseEntry(int depth)
    {
        if (depth > MaxDepth)
            error(tr("objects nested too deeply"));
        DfmNode node;
        node.line = m_tok.line;
        node.kind = isWord("object") ? DfmNode::Kind::Object
            : isWord("inherited")    ? DfmNode::Kind::Inherited
                                     : DfmNode::Kind::Inline;
        const QStringView keyword = m_tok.text;
        next();
        QString first
            = expectIdent(QT_TRANSLATE_NOOP("vcl::Streaming", "a component name after '%1'"), keyword.toString());
        // "object Button1: TButton" has a name and a class. Without the colon the single
        // identifier is the class, and the name stays empty.
        if (isSymbol(':')) {
            next();
            node.name = std::move(first);
            node.className = expectIdent(QT_TRANSLATE_NOOP("vcl::Streaming", "a class name after '%1:'"), node.name);
        } else {
            node.className = std::move(first);
        }
        // The lexer accepts dots inside identifiers for the sake of property paths, so names that
        // must be plain are checked here.
        if (node.name.contains(QLatin1Char('.')))
            errorAt(node.line, tr("invalid component name '%1'").arg(node.name));
        if (node.className.contains(QLatin1Char('.')))
            errorAt(node.line, tr("invalid class name '%1'").arg(node.className));
        for (;;) {
            if (m_tok.type == Tok::End)
                error(tr("unexpected end of the text: 'end' missing for '%1' of line %2")
                          .arg(node.name.isEmpty() ? node.className : node.name)
                          .arg(node.line));
            // 'end' and the entry keywords are tested before property names, since all of them are
            // Ident tokens. A property therefore cannot bear one of these words as its name.
            if (isWord("end")) {
                next();
                return node;
            }
            if (isEntryKeyword()) {
                node.children.push_back(parseEntry(depth + 1));
                continue;
            }
            if (m_tok.type != Tok::Ident)
                error(tr("expected a property name, 'object' or 'end', found %1").arg(describe()));
            // Most entries set a handful of properties: one allocation instead of a few regrowths.
            if (node.properties.empty())
                node.properties.reserve(8);
            // Filled in place. The reference stays good because nothing is added to this node's
            // properties until the call returns.
            parseProperty(node.properties.emplace_back(), depth);
        }
    }

    void parseProperty(DfmProperty &prop, int depth)
    {
        prop.line = m_tok.line;
        // Copied out before next() overwrites the token.
        prop.path = m_tok.text.toString();
        next();
        if (!isSymbol('='))
            error(tr("expected '=' after property name '%1'").arg(prop.path));
        next();
        parseValue(prop.value, prop.path, depth);
    }

    QString parseStringExpr()
    {
        // Moving the text out saves a copy; next() clears the member right after, so the
        // moved-from string is not read.
        QString s = std::move(m_tok.string);
        next();
        while (isSymbol('+')) {
            next();
            if (m_tok.type != Tok::String)
                error(tr("expected a string after '+', found %1").arg(describe()));
            // The lexer limits each piece by itself; this limits the joined text, before it grows.
            if (s.size() + m_tok.string.size() > MaxStringLength)
                stringTooLong();
            s += m_tok.string;
            next();
        }
        return s;
    }

    void parseValue(DfmValue &v, const QString &name, int depth)
    {
        // The line where the value opens, used again below when a list is never closed.
        v.line = m_tok.line;
        switch (m_tok.type) {
        case Tok::Integer:
            v.kind = DfmValue::Kind::Integer;
            v.integer = m_tok.integer;
            next();
            return;
        case Tok::Float:
            v.kind = DfmValue::Kind::Float;
            v.real = m_tok.real;
            next();
            return;
        case Tok::String:
            v.kind = DfmValue::Kind::String;
            v.text = parseStringExpr();
            return;
        case Tok::Ident:
            v.kind = DfmValue::Kind::Ident;
            v.text = m_tok.text.toString();
            next();
            return;
        case Tok::End:
        case Tok::Symbol:
            break;
        }
        if (isSymbol('[')) {
            v.kind = DfmValue::Kind::Set;
            next();
            if (isSymbol(']')) {
                next();
                return;
            }
            for (;;) {
                v.items.append(
                    expectIdent(QT_TRANSLATE_NOOP("vcl::Streaming", "an identifier in the set of '%1'"), name));
                // Reached only after an identifier, so "[a, b]" passes and "[a, ]" fails in
                // expectIdent. The empty set was handled above.
                if (isSymbol(']')) {
                    next();
                    return;
                }
                if (!isSymbol(','))
                    error(tr("expected ',' or ']' in the set of '%1', found %2").arg(name, describe()));
                next();
            }
        }
        if (isSymbol('(')) {
            v.kind = DfmValue::Kind::List;
            next();
            while (!isSymbol(')')) {
                if (m_tok.type == Tok::End)
                    errorAt(v.line, tr("unterminated list of '%1': ')' expected").arg(name));
                // Items follow one another without commas. Pieces joined by '+' make one item, so
                // ('a' 'b') has two and ('a' + 'b') has one.
                if (m_tok.type != Tok::String)
                    error(tr("the list of '%1' holds only strings, found %2").arg(name, describe()));
                v.items.append(parseStringExpr());
            }
            next();
            return;
        }
        if (isSymbol('{')) {
            v.kind = DfmValue::Kind::Binary;
            v.bytes = readBinary();
            next();
            return;
        }
        if (isSymbol('<')) {
            // Collections and entries draw on the same depth limit. Items are parsed at depth + 1,
            // so the test refuses the level that would go past MaxDepth, as parseEntry does for
            // entries.
            if (depth >= MaxDepth)
                error(tr("collections nested too deeply"));
            v.kind = DfmValue::Kind::Collection;
            next();
            while (!isSymbol('>')) {
                if (!isWord("item"))
                    error(tr("expected 'item' or '>' in the collection '%1', found %2").arg(name, describe()));
                const int itemLine = m_tok.line;
                next();
                DfmValue::Item item;
                while (!isWord("end")) {
                    // The end of the text is reported at the line of the item left open, which is
                    // easier to find than the last line.
                    if (m_tok.type == Tok::End)
                        errorAt(itemLine, tr("'end' missing for an item of '%1'").arg(name));
                    if (m_tok.type != Tok::Ident)
                        error(
                            tr("expected a property name or 'end' in an item of '%1', found %2").arg(name, describe()));
                    parseProperty(item.properties.emplace_back(), depth + 1);
                }
                next();
                v.collection.push_back(std::move(item));
            }
            next();
            return;
        }
        error(tr("expected a value for '%1', found %2").arg(name, describe()));
    }

    const QString &m_text;
    const QString &m_source;
    qsizetype m_pos = 0;
    // The line at m_pos. Only skipSpace and readBinary advance it, which suffices because no other
    // token can contain a line break.
    int m_line = 1;
    Token m_tok;
};

} // namespace

DfmNode parseDfm(const QString &text, const QString &source)
{
    if (text.size() > MaxDefinitionLength)
        fail(source, 1,
            QCoreApplication::translate("vcl::Streaming", "the definition is longer than %1 characters")
                .arg(MaxDefinitionLength));
    return Parser(text, source).parseRoot();
}

// A file that cannot be opened raises EReadError with the full path and the system's reason. Later
// errors give the file name alone, together with a line.
DfmNode loadDfm(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EReadError(QCoreApplication::translate("vcl::Streaming", "Cannot read the definition '%1': %2")
                             .arg(path, file.errorString()));
    // Bytes: a text within the limit in characters may still be refused here, never the reverse.
    if (file.size() > MaxDefinitionLength)
        fail(QFileInfo(path).fileName(), 1,
            QCoreApplication::translate("vcl::Streaming", "the definition is longer than %1 characters")
                .arg(MaxDefinitionLength));
    const QString text = QString::fromUtf8(file.readAll());
    return parseDfm(text, QFileInfo(path).fileName());
}

} // namespace vcl
