/*
 * Reads, writes, applies and captures component definitions in the `object ... end` text notation.
 * Parser turns text into a tree of DfmNode, DfmProperty and DfmValue, and the writeNode family
 * turns such a tree back into text. Applier walks a tree, finds or creates the components through
 * ClassRegistry and sets their properties through Qt's meta-objects; Capturer builds a tree from
 * live objects by comparing them with freshly made ones. References between components are set
 * after the whole tree has been applied, and one that names a root not created yet waits in a
 * process-wide list until notifyGlobalComponentCreated is called for that root. A second
 * process-wide table keeps the handler names Applier has bound, because Capturer cannot get them
 * from the objects themselves.
 */
#include "vcl/streaming/Streaming.h"

#include "vcl/kernel/Classes.h"
#include "vcl/kernel/SysUtils.h"
#include "vcl/widgets/Controls.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <cmath>
#include <cstring>
#include <limits>

namespace vcl {

namespace {

// Our own errors carry the place already; anything else raised while a property is set gets it
// added on the way out.
class LocatedError : public EReadError
{
public:
    using EReadError::EReadError;
};

// Does not return, so a caller may go on after its check as if the condition held. The exception
// type matters: applyProperties lets a LocatedError through unchanged, because its message already
// holds the source and the line.
[[noreturn]] void fail(const QString &source, int line, const QString &what)
{
    throw LocatedError(
        QCoreApplication::translate("vcl::Streaming", "%1, line %2: %3").arg(source).arg(line).arg(what));
}

// "vcl::TButton" gives "TButton": the last "::" is at index 3, so the text from index 5 on
// remains. A name without "::" comes back whole. Definitions use these short names, so classes
// that differ in their namespace alone compare as equal.
QString unqualified(const char *name)
{
    const QLatin1StringView view(name);
    const qsizetype colon = view.lastIndexOf(QLatin1StringView("::"));
    return colon < 0 ? QString(view) : QString(view.sliced(colon + 2));
}

// The notation's own words (`object`, `end`, `True`, `nil`) are compared without regard to case.
// Property names and enum keys do not come through here; they go to Qt's meta-object lookups,
// which are case-sensitive.
bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool sameName(QStringView a, QLatin1StringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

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
// Reading text

class Parser
{
    Q_DECLARE_TR_FUNCTIONS(vcl::Streaming)

public:
    // Both strings are kept by reference and the tokens are views into the text, so the caller's
    // strings must outlive the parser. Reading the first token here sets up the rule the parse
    // methods rely on: `m_tok` is the current token, not yet consumed, and `m_pos` stands right
    // behind it.
    Parser(const QString &text, const QString &source)
        : m_text(text)
        , m_source(source)
    {
        // A byte order mark is neither space nor a letter, so without this step the first call of
        // next() would reject the text.
        if (!m_text.isEmpty() && m_text.front() == QChar(0xFEFF))
            m_pos = 1;
        next();
    }

    // A text holds exactly one entry. Whatever follows its closing `end`, a second entry included,
    // is an error rather than ignored.
    DfmNode parseRoot()
    {
        if (!isEntryKeyword())
            error(tr("expected 'object', 'inherited' or 'inline', found %1").arg(describe()));
        DfmNode root = parseEntry(0);
        if (m_tok.type != Tok::End)
            error(tr("unexpected %1 after the final 'end'").arg(describe()));
        return root;
    }

private:
    enum class Tok { End, Ident, Integer, Float, String, Symbol };
    struct Token
    {
        Tok type = Tok::End;
        // The view points into `m_text`, not into the token, so a copy of it stays valid after
        // next() has moved on.
        QStringView text; // Ident, Symbol, numbers: as written
        QString string; // String: the value
        qint64 integer = 0;
        double real = 0;
        // The line the token starts on, which is the line error() reports.
        int line = 1;
    };

    // error() blames the current token. errorAt() is for a construct that began earlier, such as a
    // list without its `)`: there the opening line helps more than the end of the text, where the
    // problem shows.
    [[noreturn]] void error(const QString &what) const { fail(m_source, m_tok.line, what); }
    [[noreturn]] void errorAt(int line, const QString &what) const { fail(m_source, line, what); }

    // The end of the text has nothing to quote and a string may be very long, so these two are
    // described in words and the rest is quoted as written.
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

    // The type is tested first because the text of an End token is empty and front() needs a
    // character. A symbol token is one character long, so comparing the front is enough.
    bool isSymbol(char c) const { return m_tok.type == Tok::Symbol && m_tok.text.front() == QLatin1Char(c); }
    // N counts the literal's terminating zero, hence N - 1. The whole token has to match: `end`
    // closes an entry, while `End.Color` is one identifier token of another length and is taken as
    // a property path.
    template <qsizetype N> bool isWord(const char (&word)[N]) const
    {
        return m_tok.type == Tok::Ident && m_tok.text.size() == N - 1
            && sameName(m_tok.text, QLatin1StringView(word, N - 1));
    }
    bool isEntryKeyword() const { return isWord("object") || isWord("inherited") || isWord("inline"); }

    static bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
    static bool isIdentPart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }
    // Gives 0 to 15, or -1 for any other character. The callers use -1 as the sign that the digits
    // have ended.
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
        // Leaves `m_pos` on the first character that is not white space, or at the end of the
        // text, and keeps the line count in step.
        const QChar *text = m_text.constData();
        const qsizetype n = m_text.size();
        qsizetype pos = m_pos;
        int line = m_line;
        for (; pos < n; ++pos) {
            const QChar c = text[pos];
            if (c == QLatin1Char('\n')) {
                ++line;
            } else if (c == QLatin1Char('\r')) {
                // In a CR LF pair the CR is passed over and the LF counts the line; a CR on its
                // own counts by itself. Either way each line break is counted once.
                if (pos + 1 >= n || text[pos + 1] != QLatin1Char('\n'))
                    ++line;
            } else if (!c.isSpace()) {
                break;
            }
        }
        m_pos = pos;
        m_line = line;
    }

    // Replaces the current token with the next one and reads no further than its last character.
    // readBinary depends on that: when `{` is the current token, `m_pos` is at the first character
    // of the data.
    void next()
    {
        skipSpace();
        // Taken before the token is read, so an error raised inside lexNumber or lexString already
        // reports the right line.
        m_tok.line = m_line;
        // parseStringExpr moves the value out of the token. Clearing it here gives lexString,
        // which appends, an empty string to start from.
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
            // A dot belongs to the identifier only when a letter or underscore follows, so
            // `Font.Name` is one token and the parser gets whole property paths. The step of 2
            // takes the dot together with the first character of the next part.
            while (pos < n) {
                const QChar d = text[pos];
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
        // A sign starts a number only with a digit or `$` directly behind it. In `'a' + 'b'` a
        // space follows the plus, so it falls through to the symbols below and joins strings.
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
        // The minus sign is absent on purpose of the grammar: it has a meaning only as part of a
        // number, and alone it ends in the error below.
        static const QLatin1StringView symbols("=:[](){}<>,+");
        if (symbols.contains(c)) {
            ++m_pos;
            m_tok.type = Tok::Symbol;
            m_tok.text = QStringView(m_text).sliced(start, 1);
            return;
        }
        error(tr("unexpected character '%1'").arg(c));
    }

    // Reads `[sign]$hex` or `[sign]digits[.digits][e[sign]digits]`. A fraction or an exponent
    // makes the token a Float, everything else is a 64-bit Integer.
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
                // Tested before the shift: once the value exceeds the maximum divided by 16, four
                // more bits would push its top bits out. Leading zeros keep the value at 0 and may
                // be of any number.
                if (value > (std::numeric_limits<quint64>::max() >> 4))
                    error(tr("number out of range"));
                value = (value << 4) | quint64(hexDigit(m_text.at(m_pos)));
                ++m_pos;
            }
            // Set ahead of the checks below, because numberText() and the messages take the start
            // of the number from it.
            m_tok.text = QStringView(m_text).sliced(start, m_pos - start);
            if (m_pos == digits)
                error(tr("expected hexadecimal digits after '$'"));
            if (m_pos < n && isIdentPart(m_text.at(m_pos)))
                error(tr("invalid number '%1'").arg(numberText()));
            // The negative side reaches one further than the positive: -9223372036854775808 is
            // accepted, 9223372036854775808 is not. In the same way `$FFFFFFFFFFFFFFFF` passes the
            // shift test above and is refused here.
            const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
            if (value > limit)
                error(tr("number out of range: %1").arg(m_tok.text));
            m_tok.type = Tok::Integer;
            // The negation is done on the unsigned value. For 2 to the 63rd, the lowest number
            // allowed, the positive counterpart does not exist as a qint64 and could not be
            // negated there.
            m_tok.integer = negative ? qint64(0 - value) : qint64(value);
            return;
        }
        bool isFloat = false;
        while (m_pos < n && m_text.at(m_pos).isDigit())
            ++m_pos;
        // The dot is taken only with a digit behind it, so `1.5` is a Float while `1.` ends after
        // the 1 and leaves the dot to be rejected as the next token.
        if (m_pos + 1 < n && m_text.at(m_pos) == QLatin1Char('.') && m_text.at(m_pos + 1).isDigit()) {
            isFloat = true;
            m_pos += 2;
            while (m_pos < n && m_text.at(m_pos).isDigit())
                ++m_pos;
        }
        // Looks ahead with `p` and moves `m_pos` only once a digit is found. In `1e` or `1e+` the
        // `e` therefore stays where it is, and the check for a trailing letter below reports the
        // number as invalid.
        if (m_pos < n && (m_text.at(m_pos) == QLatin1Char('e') || m_text.at(m_pos) == QLatin1Char('E'))) {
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
            // Starts behind the sign, if there is one.
            for (qsizetype i = negative || m_tok.text.front() == QLatin1Char('+') ? 1 : 0; i < m_tok.text.size(); ++i) {
                const quint64 digit = quint64(m_tok.text.at(i).unicode() - '0');
                // Tests value * 10 + digit against the maximum without computing it, since the
                // product itself could wrap around to a small, plausible number.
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

    // For messages: extends the number over the letters and digits stuck to it, so that `12abc` is
    // reported in full and not as `12`. The start is found as the distance between the token's
    // view and the text.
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
        // Appends directly to the token's value, which next() has emptied.
        QString &out = m_tok.string;
        while (m_pos < n) {
            const QChar c = m_text.at(m_pos);
            if (c == QLatin1Char('\'')) {
                ++m_pos;
                for (;;) {
                    // The run up to the next quote goes in at once.
                    qsizetype end = m_pos;
                    // The run also stops at a line break: a quoted piece has to close on the line
                    // it opened on. A forgotten quote is thus reported on its own line instead of
                    // swallowing the following ones.
                    while (end < n && m_text.at(end) != QLatin1Char('\'') && m_text.at(end) != QLatin1Char('\n')
                        && m_text.at(end) != QLatin1Char('\r'))
                        ++end;
                    if (end >= n || m_text.at(end) != QLatin1Char('\''))
                        error(tr("unterminated string"));
                    if (out.size() + (end - m_pos) > MaxStringLength)
                        stringTooLong();
                    out += QStringView(m_text).sliced(m_pos, end - m_pos);
                    m_pos = end + 1;
                    // A doubled quote stands for one quote inside the text: for `'it''s'` the
                    // first run gives `it`, the quote is added here, and the loop goes on with
                    // `s`. A single quote ends the piece.
                    if (m_pos < n && m_text.at(m_pos) == QLatin1Char('\'')) {
                        out += QLatin1Char('\'');
                        ++m_pos;
                        continue;
                    }
                    break;
                }
            } else if (c == QLatin1Char('#')) {
                ++m_pos;
                // `#231` and `#$E7` are the same character, the second in hexadecimal: 14 * 16 + 7
                // = 231.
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
                    // Checked after every digit, which also keeps `code` small enough: at most
                    // 0x10FFFF * 16 + 15 is computed before the test, far below the limit of 32
                    // bits.
                    if (code > 0x10FFFF)
                        error(tr("character code out of range"));
                    ++m_pos;
                }
                if (m_pos == digits)
                    error(tr("expected a character code after '#'"));
                // Room for two units is asked for whatever the code, because a code above 0xFFFF
                // takes a surrogate pair.
                if (out.size() + 2 > MaxStringLength)
                    stringTooLong();
                // A code up to 0xFFFF goes in as one UTF-16 unit, even when it is half of a
                // surrogate pair. That is how appendQuoted writes a lone surrogate, and it comes
                // back unchanged.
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
        // Called with `{` as the current token and returns with `m_pos` behind the `}`; the caller
        // then calls next() to get a regular token again. Empty braces give an empty array.
        const qsizetype n = m_text.size();
        QByteArray bytes;
        // The first digit of a pair, or -1 between bytes. It lives across white space, so a byte
        // may be split by a line break: `4`, a new line and `F` still give 0x4F.
        int high = -1;
        for (;;) {
            if (m_pos >= n)
                error(tr("unterminated binary data: '}' expected"));
            const QChar c = m_text.at(m_pos++);
            if (c == QLatin1Char('}'))
                break;
            // These characters do not pass through skipSpace, so the line count has to be kept
            // here or later messages would name lines too far up.
            if (c == QLatin1Char('\n')) {
                ++m_line;
                continue;
            }
            if (c.isSpace())
                continue;
            const int d = hexDigit(c);
            if (d < 0) {
                // The current token is still the opening brace. Its line is moved forward so that
                // error() names the line of the bad character.
                m_tok.line = m_line;
                error(tr("invalid character '%1' in binary data").arg(c));
            }
            if (high < 0) {
                high = d;
            } else {
                bytes.append(char((high << 4) | d));
                high = -1;
            }
        }
        // A digit is left without its partner.
        if (high >= 0) {
            m_tok.line = m_line;
            error(tr("binary data has an odd number of hexadecimal digits"));
        }
        return bytes;
    }

    // `what` is a message pattern with %1 for `arg` (marked for translation), built only when it is needed.
    QString expectIdent(const char *what, const QString &arg)
    {
        // Returns the identifier and moves past it. `what` is translated before `arg` goes in, so
        // it has to be a literal marked for translation and not a finished sentence.
        if (m_tok.type != Tok::Ident)
            error(tr("expected %1, found %2").arg(tr(what).arg(arg), describe()));
        QString s = m_tok.text.toString();
        next();
        return s;
    }

    DfmNode parseEntry(int depth)
    {
        // The root has depth 0, so entries down to depth 200 are read and the next level is
        // refused. The check comes before the recursion goes deeper.
        if (depth > MaxDepth)
            error(tr("objects nested too deeply"));
        DfmNode node;
        node.line = m_tok.line;
        node.kind = isWord("object") ? DfmNode::Kind::Object
            : isWord("inherited")    ? DfmNode::Kind::Inherited
                                     : DfmNode::Kind::Inline;
        // A view into the text, so it still holds the keyword after next() has replaced the token.
        const QStringView keyword = m_tok.text;
        next();
        // The first identifier is the name if a colon follows and the class otherwise: `object
        // Panel1: TPanel` has both, `object TPanel` leaves the name empty.
        QString first
            = expectIdent(QT_TRANSLATE_NOOP("vcl::Streaming", "a component name after '%1'"), keyword.toString());
        if (isSymbol(':')) {
            next();
            node.name = std::move(first);
            node.className = expectIdent(QT_TRANSLATE_NOOP("vcl::Streaming", "a class name after '%1:'"), node.name);
        } else {
            node.className = std::move(first);
        }
        // The reader joins dotted identifiers into one token, so a dot can arrive here. In a
        // reference the dot separates the steps, and a component with a dot in its name could not
        // be found.
        if (node.name.contains(QLatin1Char('.')))
            errorAt(node.line, tr("invalid component name '%1'").arg(node.name));
        if (node.className.contains(QLatin1Char('.')))
            errorAt(node.line, tr("invalid class name '%1'").arg(node.className));
        // Properties and nested entries may come in any order. They go into two separate lists, so
        // the order within each is kept but not how they were mixed; Applier sets the properties
        // first and then turns to the children.
        for (;;) {
            if (m_tok.type == Tok::End)
                error(tr("unexpected end of the text: 'end' missing for '%1' of line %2")
                          .arg(node.name.isEmpty() ? node.className : node.name)
                          .arg(node.line));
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
            // Filled in place to avoid moving a finished property. The reference holds during the
            // call because parseProperty adds to other lists, never to this one.
            parseProperty(node.properties.emplace_back(), depth);
        }
    }

    // `prop.line` is the line of the name and `prop.value.line` that of the value; they differ
    // when the value starts on a new line. `depth` is handed through for collections, which may
    // nest further.
    void parseProperty(DfmProperty &prop, int depth)
    {
        prop.line = m_tok.line;
        prop.path = m_tok.text.toString();
        next();
        if (!isSymbol('='))
            error(tr("expected '=' after property name '%1'").arg(prop.path));
        next();
        parseValue(prop.value, prop.path, depth);
    }

    QString parseStringExpr()
    {
        // The value has to leave the token before next() overwrites it.
        QString s = std::move(m_tok.string);
        next();
        while (isSymbol('+')) {
            next();
            if (m_tok.type != Tok::String)
                error(tr("expected a string after '+', found %1").arg(describe()));
            // The pieces were each held to the limit while being read; this holds their sum to it.
            if (s.size() + m_tok.string.size() > MaxStringLength)
                stringTooLong();
            s += m_tok.string;
            next();
        }
        return s;
    }

    void parseValue(DfmValue &v, const QString &name, int depth)
    {
        // Stores what the text says and knows nothing of the property's type. Whether an
        // identifier is an enum key, a boolean or a component is decided by Applier, which sees
        // the meta-object. On return the current token is the one behind the value.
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
            // `[]` is a valid, empty set. After a comma, however, another identifier has to
            // follow, so `[a,]` is an error.
            if (isSymbol(']')) {
                next();
                return;
            }
            for (;;) {
                v.items.append(
                    expectIdent(QT_TRANSLATE_NOOP("vcl::Streaming", "an identifier in the set of '%1'"), name));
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
            // Items are separated by white space alone: `('a' 'b')` has two items and `('a' +
            // 'b')` has one, since parseStringExpr follows the plus. A list may be empty.
            while (!isSymbol(')')) {
                if (m_tok.type == Tok::End)
                    errorAt(v.line, tr("unterminated list of '%1': ')' expected").arg(name));
                if (m_tok.type != Tok::String)
                    error(tr("the list of '%1' holds only strings, found %2").arg(name, describe()));
                v.items.append(parseStringExpr());
            }
            next();
            return;
        }
        if (isSymbol('{')) {
            v.kind = DfmValue::Kind::Binary;
            // No next() before this call: it would try to read the hexadecimal digits as numbers
            // and identifiers.
            v.bytes = readBinary();
            next();
            return;
        }
        if (isSymbol('<')) {
            // Items hold properties and no entries, so collections are the one way for items to
            // nest. They share the depth count with the entries around them, and the limit covers
            // both together.
            if (depth >= MaxDepth)
                error(tr("collections nested too deeply"));
            v.kind = DfmValue::Kind::Collection;
            next();
            while (!isSymbol('>')) {
                if (!isWord("item"))
                    error(tr("expected 'item' or '>' in the collection '%1', found %2").arg(name, describe()));
                // Kept for the message about a missing `end`, which would otherwise point to the
                // end of the text.
                const int itemLine = m_tok.line;
                next();
                DfmValue::Item item;
                while (!isWord("end")) {
                    if (m_tok.type == Tok::End)
                        errorAt(itemLine, tr("'end' missing for an item of '%1'").arg(name));
                    if (m_tok.type != Tok::Ident)
                        error(
                            tr("expected a property name or 'end' in an item of '%1', found %2").arg(name, describe()));
                    // One level deeper, so that a collection inside an item counts towards the
                    // limit.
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

    // Both are references to the caller's strings, which parseDfm keeps alive for the whole parse.
    const QString &m_text;
    const QString &m_source;
    // The first character not yet read. `m_line` is the line it is on, and the two have to move
    // together.
    qsizetype m_pos = 0;
    int m_line = 1;
    Token m_tok;
};

// ---------------------------------------------------------------------------------------------
// Writing text

constexpr qsizetype StringPieceLength = 64;
// An even number, so that no byte is split between two lines.
constexpr qsizetype BinaryLineLength = 64; // hex digits

void indentTo(QString &out, int indent)
{
    out.append(QString(indent, QLatin1Char(' ')));
}

// Printable characters go between quotes; control characters and lone surrogates (which UTF-8
// cannot carry) as #nn.
void appendQuoted(QString &out, QStringView s)
{
    // An empty text still needs its quotes. Without them there would be no value behind the equals
    // sign, and in a list the item would vanish.
    if (s.isEmpty()) {
        out += QLatin1StringView("''");
        return;
    }
    bool open = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // Surrogates are judged with their neighbours: both halves of a pair count as printable
        // and stay together in the quotes, while a half on its own is written as a code. The
        // neighbours are looked up in `s` alone, so the caller must not cut a pair in two.
        bool literal = c.unicode() >= 32 && c.unicode() != 127;
        if (c.isHighSurrogate())
            literal = i + 1 < s.size() && s.at(i + 1).isLowSurrogate();
        else if (c.isLowSurrogate())
            literal = i > 0 && s.at(i - 1).isHighSurrogate();
        if (literal) {
            // Quotes are opened and closed as the text changes between printable characters and
            // codes. The letter a, a line feed and the letter b become `'a'#10'b'`, which
            // lexString reads as a single string.
            if (!open) {
                out += QLatin1Char('\'');
                open = true;
            }
            // Doubles the quote, the form lexString turns back into one.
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
    // `indent` is where the second and later pieces start; the first goes right where the output
    // stands. A text of 150 characters becomes pieces of 64, 64 and 22.
    if (s.size() <= StringPieceLength) {
        appendQuoted(out, s);
        return;
    }
    qsizetype pos = 0;
    while (pos < s.size()) {
        qsizetype len = std::min(StringPieceLength, s.size() - pos);
        // If the cut falls inside a surrogate pair, the piece ends one unit earlier and the pair
        // opens the next one. Otherwise appendQuoted would see two lone halves and write both as
        // codes.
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

QString formatFloat(double value)
{
    // The notation has no form for infinity or NaN: lexNumber would take such a word for an
    // identifier.
    if (!std::isfinite(value))
        throw Exception(QCoreApplication::translate("vcl::Streaming", "The number %1 cannot be written to a definition")
                            .arg(value));
    // The shortest text that reads back as exactly the same double, so writing and reading does
    // not change a value.
    QString s = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // 3 is written as `3.0`. Without the point the parser would return an Integer, and the kind of
    // the value would have changed on the way through the text.
    if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')))
        s += QLatin1StringView(".0");
    return s;
}

void writeProperty(QString &out, const DfmProperty &prop, int indent);

// Writes each kind in the form parseValue recognises it by. `indent` is the column of the property
// the value belongs to, and continuation lines are set further in from there. The closing bracket
// follows the last item directly, and the line break comes from writeProperty.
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
        for (const QString &item : v.items) {
            out += QLatin1Char('\n');
            indentTo(out, indent + 2);
            // Pieces of a long item go two columns further in than the items, so that they can be
            // told from the next item by eye. For the parser it is the plus that counts.
            appendString(out, item, indent + 4);
        }
        out += QLatin1Char(')');
        return;
    case DfmValue::Kind::Binary: {
        out += QLatin1Char('{');
        const QByteArray hex = v.bytes.toHex().toUpper();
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

// writeValue and this function call each other for the properties of collection items, hence the
// declaration above.
void writeProperty(QString &out, const DfmProperty &prop, int indent)
{
    indentTo(out, indent);
    out += prop.path;
    out += QLatin1StringView(" = ");
    writeValue(out, prop.value, indent);
    out += QLatin1Char('\n');
}

// The inverse of parseEntry. Each level is indented by two, and the properties come before the
// nested entries, which matches the order in which Applier takes them.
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
    // Without a name the colon goes too: `object : TPanel` could not be read back.
    if (!node.name.isEmpty()) {
        out += node.name;
        out += QLatin1StringView(": ");
    }
    out += node.className;
    out += QLatin1Char('\n');
    for (const DfmProperty &p : node.properties)
        writeProperty(out, p, indent + 2);
    for (const DfmNode &child : node.children)
        writeNode(out, child, indent + 2);
    indentTo(out, indent);
    out += QLatin1StringView("end\n");
}

// ---------------------------------------------------------------------------------------------
// The meta-object side, shared by the reader and the capture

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
    // Capturer passes over a property of this kind, and Applier refuses a definition that sets it.
    Unsupported,
};

// Decides, for Applier and Capturer alike, which values a property takes. Flags are asked about
// before enums because a flag property reports itself as an enum as well and would end up with the
// wrong kind.
PropKind kindOf(const QMetaProperty &p)
{
    if (p.isFlagType())
        return PropKind::Flags;
    if (p.isEnumType())
        return PropKind::Enum;
    const QMetaType type = p.metaType();
    // Pointer types have ids assigned at run time, so they are recognised by their flag and cannot
    // be cases of the switch below.
    if (type.flags() & QMetaType::PointerToQObject) {
        // A pointer type without a meta-object cannot be checked for TCollection and is treated as
        // a plain object reference.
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
    // The note is looked up on the class that declares the property, by the key "IdentType:" plus
    // the property's name. Without one the name Qt reports is used, which still serves types that
    // have a name of their own.
    if (const QMetaObject *mo = p.enclosingMetaObject()) {
        const int index = mo->indexOfClassInfo(QByteArray("IdentType:") + p.name());
        if (index >= 0)
            return QByteArray(mo->classInfo(index).value());
    }
    return QByteArray(p.typeName());
}

// Keeps a value from being cut down silently when it is converted to a narrower type: 70000 for a
// `quint16` property is refused here, where a plain conversion would store 4464.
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
    // Values arrive as a signed 64-bit number, so for these types the sign is the one thing left
    // to check.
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
    // Tests for a Q followed by a capital letter: "QWidget" matches, "Query" does not. Names with
    // a namespace are left out, whatever they begin with.
    const char *name = meta->className();
    return name[0] == 'Q' && name[1] >= 'A' && name[1] <= 'Z' && !std::strstr(name, "::");
}

// Walks up the base classes, so a definition may name any ancestor of the object's real class. A
// null `meta` gives false.
bool inheritsNamed(const QMetaObject *meta, const QString &className)
{
    for (const QMetaObject *m = meta; m; m = m->superClass()) {
        if (unqualified(m->className()) == className)
            return true;
    }
    return false;
}

// Which method was bound to which event, so that a captured definition names the handler again.
// The guard tells a live entry from one left by a destroyed object whose address came back; dead
// entries are swept now and then. Everything here runs on the GUI thread.
struct HandlerNames
{
    // Becomes null when the object is destroyed. The address alone proves nothing, since a new
    // object may be given the same one.
    QPointer<QObject> guard;
    QHash<QString, QString> byEvent;
};

// A static inside the function, so it is built at first use and does not depend on the order in
// which other statics are set up.
QHash<const QObject *, HandlerNames> &handlerNames()
{
    static QHash<const QObject *, HandlerNames> names;
    return names;
}

// Stores or replaces the name for one event of `target`. Applier calls it right after binding, and
// handlersOf is the reading side.
void rememberHandler(QObject *target, const QString &event, const QString &handler)
{
    // Sweeping costs a pass over the whole table, so the threshold moves with its size: with 1500
    // entries left after a sweep, the next one happens at 3000. The cost spread over the
    // insertions stays small.
    static qsizetype sweepAt = 1024;
    auto &names = handlerNames();
    if (names.size() >= sweepAt) {
        names.removeIf([](const auto &it) { return it.value().guard.isNull(); });
        sweepAt = std::max<qsizetype>(1024, names.size() * 2);
    }
    HandlerNames &entry = names[target];
    // True for a new entry, whose guard is null, and for one left by an earlier object at this
    // address. The old names are dropped, or the new object would appear to have handlers it was
    // never given.
    if (entry.guard != target) {
        entry.guard = target;
        entry.byEvent.clear();
    }
    entry.byEvent.insert(event, handler);
}

// Null if nothing was bound by name. The pointer leads into the table and is valid until the next
// rememberHandler, which may rearrange or sweep it.
const QHash<QString, QString> *handlersOf(const QObject *target)
{
    const auto &names = handlerNames();
    const auto it = names.constFind(target);
    return it == names.cend() || it->guard.data() != target ? nullptr : &it->byEvent;
}

// References to a form or data module that did not exist yet when the definition was read.
struct PendingReference
{
    // The target may be destroyed while it waits; the reference is then discarded instead of being
    // set.
    QPointer<QObject> target;
    QMetaProperty property;
    QString rootName;
    QStringList rest; // path below the root
    // The full path as written, for messages. The source is kept as a copy too, because the
    // definition has long been read when the reference is resolved.
    QString path;
    QString source;
    int line = 0;
};

// Filled by resolveReferences and emptied by notifyGlobalComponentCreated and dropPending. It is
// shared by all definitions read in the process.
std::vector<PendingReference> &pendingReferences()
{
    static std::vector<PendingReference> pending;
    return pending;
}

// Called whenever a reference property receives a new value or starts to wait anew. An older entry
// for the same property would otherwise be resolved later and overwrite the newer value. Entries
// whose target is gone are removed in the same pass.
void dropPending(const QObject *target, int propertyIndex)
{
    auto &pending = pendingReferences();
    std::erase_if(pending, [&](const PendingReference &p) {
        return !p.target || (p.target == target && p.property.propertyIndex() == propertyIndex);
    });
}

// One step of a dotted reference: a component of a root, a named child, or an object property.
QObject *stepInto(QObject *from, const QString &name)
{
    // The order decides which object a name means if several fit: a component registered with the
    // root first, then a direct child, then a property. Null means that none of them matched or
    // that the property holds no object.
    if (auto *root = dynamic_cast<ComponentRoot *>(from)) {
        if (QObject *found = root->FindComponent(name))
            return found;
    }
    if (QObject *child = from->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return child;
    const QMetaObject *meta = from->metaObject();
    const int index = meta->indexOfProperty(name.toLatin1().constData());
    if (index >= 0) {
        const QMetaProperty p = meta->property(index);
        if (p.metaType().flags() & QMetaType::PointerToQObject)
            return p.read(from).value<QObject *>();
    }
    return nullptr;
}

// Follows the segments from index `first` on. With nothing left to follow it returns `from`
// itself, so a reference to a bare form name gives the form. A step that finds nothing ends the
// walk with null.
QObject *walk(QObject *from, const QStringList &segments, qsizetype first)
{
    for (qsizetype i = first; from && i < segments.size(); ++i)
        from = stepInto(from, segments.at(i));
    return from;
}

// Sets a resolved reference; the class must fit the property.
void setReference(
    QObject *target, const QMetaProperty &p, QObject *value, const QString &path, const QString &source, int line)
{
    // Checked here so that the message can name both classes. A null value fits any property, and
    // a property type without a meta-object cannot be checked, so write() has the last word on it.
    const QMetaObject *wanted = p.metaType().metaObject();
    if (value && wanted && !value->metaObject()->inherits(wanted))
        fail(source, line,
            QCoreApplication::translate("vcl::Streaming", "'%1' is a %2, but property '%3' takes a %4")
                .arg(path, unqualified(value->metaObject()->className()), QString::fromLatin1(p.name()),
                    unqualified(wanted->className())));
    // A Q_OBJECT class has QObject as its first base, so the pointer needs no adjustment.
    if (!p.write(target, QVariant(p.metaType(), &value)))
        fail(source, line,
            QCoreApplication::translate("vcl::Streaming", "cannot set property '%1' to '%2'")
                .arg(QString::fromLatin1(p.name()), path));
}

// ---------------------------------------------------------------------------------------------
// Applying a tree

class Applier
{
    Q_DECLARE_TR_FUNCTIONS(vcl::Streaming)

public:
    // Serves one run: the lists and caches below belong to a single definition and root. `source`
    // is held by reference and has to outlive the object.
    Applier(QObject *root, ComponentRoot *components, const QString &source)
        : m_root(root)
        , m_components(components)
        , m_source(source)
        , m_registry(ClassRegistry::instance())
    {
    }

    // The order of the passes matters. First the tree is applied and every component created, then
    // the references are set, since they may name components that come later in the text, and last
    // Loaded is called, so that a component sees its final properties and references there.
    void run(const DfmNode &node)
    {
        // A definition written for a base class may be applied to a derived one, which is how an
        // inherited screen gets the definitions of its ancestors one after another.
        if (!inheritsNamed(m_root->metaObject(), node.className))
            fail(m_source, node.line,
                tr("the definition is of class '%1', which '%2' (%3) does not derive from")
                    .arg(node.className, m_root->objectName(), unqualified(m_root->metaObject()->className())));
        // A name set beforehand wins over the one in the definition. References that begin with
        // the root's own name are compared with the name it has after this step.
        if (m_root->objectName().isEmpty() && !node.name.isEmpty())
            m_root->setObjectName(node.name);
        // The root comes first in the list, so its Loaded is called before those of its
        // components.
        touch(m_root);
        applyProperties(m_root, node.properties);
        for (const DfmNode &child : node.children)
            applyNode(child, m_root);
        resolveReferences();
        // Weak pointers, because one object's Loaded may destroy another that is still to come.
        // Objects that are neither a TComponent nor a TControl have nothing to be called.
        for (const QPointer<QObject> &obj : m_touched) {
            if (!obj)
                continue;
            if (auto *component = dynamic_cast<TComponent *>(obj.data()))
                component->Loaded();
            else if (auto *control = dynamic_cast<TControl *>(obj.data()))
                control->Loaded();
        }
    }

private:
    // What a name means for one class: a property with its kind, or an event. With `index` below 0
    // and `event` null the class knows neither.
    struct Slot
    {
        int index = -1;
        QMetaProperty property;
        PropKind kind = PropKind::Unsupported;
        QByteArray identType; // Integer: the declared type name, for IdentTable
        const EventEntry *event = nullptr;
    };

    // A reference read but not yet set. The target is held weakly, as setting other properties may
    // destroy it before resolveReferences gets there.
    struct Fixup
    {
        QPointer<QObject> target;
        QMetaProperty property;
        QString path;
        int line = 0;
    };

    [[noreturn]] void error(int line, const QString &what) const { fail(m_source, line, what); }

    // A component may appear more than once, and Loaded must still be called once. The set answers
    // whether it was seen, the vector keeps the order of first appearance.
    void touch(QObject *obj)
    {
        if (!m_seen.contains(obj)) {
            m_seen.insert(obj);
            m_touched.emplace_back(obj);
        }
    }

    // A copy: applying a collection's items may add to the cache while the caller holds the slot.
    Slot slot(const QMetaObject *meta, const QString &name)
    {
        // The cache is kept per class and name, so a hundred labels with the same properties cost
        // one lookup for each name. Names that were not found are stored as well.
        auto &perClass = m_slots[meta];
        auto it = perClass.find(name);
        if (it != perClass.end())
            return *it;
        Slot s;
        s.index = meta->indexOfProperty(name.toLatin1().constData());
        if (s.index >= 0) {
            s.property = meta->property(s.index);
            s.kind = kindOf(s.property);
            if (s.kind == PropKind::Integer)
                s.identType = declaredTypeName(s.property);
        } else {
            // Asked for only when there is no property, so a property hides an event of the same
            // name.
            s.event = m_registry.findEvent(meta, name);
        }
        return *perClass.insert(name, s);
    }

    QString className(const QObject *obj) const { return unqualified(obj->metaObject()->className()); }
    QString describe(const QObject *obj) const
    {
        const QString name = obj->objectName();
        return name.isEmpty() ? className(obj) : QStringLiteral("'%1' (%2)").arg(name, className(obj));
    }

    // Handles one entry and then, by recursion, those nested in it. The component's own properties
    // are set before its children are created, so the children meet a container that is already
    // configured.
    void applyNode(const DfmNode &node, QObject *container)
    {
        QObject *obj = nullptr;
        // `inherited` has to find its component. `inline` takes an existing one if the name is
        // known and creates it otherwise, and `object` goes straight to create(), where a name in
        // use is an error.
        const bool existing = node.kind == DfmNode::Kind::Inherited
            || (node.kind == DfmNode::Kind::Inline && !node.name.isEmpty() && m_components->FindComponent(node.name));
        if (existing) {
            obj = m_components->FindComponent(node.name);
            if (!obj)
                error(node.line, tr("inherited component '%1' does not exist").arg(node.name));
            // The component may be of a class derived from the one named, but not the other way
            // round.
            if (!inheritsNamed(obj->metaObject(), node.className))
                error(node.line,
                    tr("inherited component '%1' is a %2, not a %3").arg(node.name, className(obj), node.className));
        } else {
            obj = create(node, container);
        }
        touch(obj);
        applyProperties(obj, node.properties);
        for (const DfmNode &child : node.children)
            applyNode(child, obj);
    }

    // All checks that need no instance come before the one that makes it, so a refused entry
    // leaves no object behind and nothing registered. The container becomes the parent.
    QObject *create(const DfmNode &node, QObject *container)
    {
        const ClassEntry *entry = m_registry.findClass(node.className);
        if (!entry)
            error(node.line, tr("unknown class '%1'").arg(node.className));
        if (!entry->create)
            error(node.line, tr("class '%1' cannot be created").arg(node.className));
        // Taken from the registered meta-object, before an instance exists. The same result later
        // permits the static_cast to QWidget.
        const bool isWidget = entry->meta->inherits(&QWidget::staticMetaObject);
        if (isWidget && !container->isWidgetType())
            error(node.line,
                tr("control '%1' (%2) cannot be placed on %3, which is not a control")
                    .arg(node.name, node.className, describe(container)));
        if (!node.name.isEmpty() && m_components->FindComponent(node.name))
            error(node.line, tr("a component named '%1' already exists").arg(node.name));
        QObject *obj = entry->create(container);
        if (!obj)
            error(node.line, tr("class '%1' cannot be created").arg(node.className));
        // The name is set first, so the root receives a component that already carries it. From
        // here on FindComponent is expected to find it, for the duplicate check as well as for
        // references.
        obj->setObjectName(node.name);
        m_components->InsertComponent(obj);
        // Created before their container is shown, controls appear with it; `Visible = False` below
        // hides them again.
        if (isWidget)
            static_cast<QWidget *>(obj)->setVisible(true);
        return obj;
    }

    // Sets the properties in the order of the text and stops at the first failure. Collection
    // items are sent through here too, so an error in an item is reported with the item's line and
    // not that of the collection.
    void applyProperties(QObject *obj, const std::vector<DfmProperty> &props)
    {
        for (const DfmProperty &prop : props) {
            try {
                applyProperty(obj, prop);
            } catch (const LocatedError &) {
                throw;
            } catch (const EAbort &) {
                // EAbort passes unchanged, so that whoever catches it still recognises it by its
                // type; wrapping it would turn it into an ordinary read error.
                throw;
            } catch (const std::exception &e) {
                error(prop.line, QStringLiteral("%1: %2").arg(prop.path, QString::fromUtf8(e.what())));
            }
        }
    }

    void applyProperty(QObject *obj, const DfmProperty &prop)
    {
        QObject *target = obj;
        QString last;
        if (prop.path.contains(QLatin1Char('.'))) {
            const QStringList segments = prop.path.split(QLatin1Char('.'));
            // Follows all segments but the last. For `Font.Size` the object behind `Font` becomes
            // the target and `Size` is then set on it. The meta-object is taken from the live
            // object at each step, so properties of its actual class are found, not just those of
            // the declared type.
            for (qsizetype i = 0; i + 1 < segments.size(); ++i) {
                const Slot s = slot(target->metaObject(), segments.at(i));
                if (s.index < 0)
                    error(prop.line, tr("unknown property '%1' of %2").arg(segments.at(i), describe(target)));
                if (s.kind != PropKind::Object && s.kind != PropKind::Collection)
                    error(prop.line,
                        tr("property '%1' of %2 has no properties of its own").arg(segments.at(i), describe(target)));
                // The property may be of the right kind and still hold no object at this moment,
                // for instance a reference that has not been set yet.
                QObject *sub = s.property.read(target).value<QObject *>();
                if (!sub)
                    error(prop.line, tr("property '%1' of %2 is not set").arg(segments.at(i), describe(target)));
                target = sub;
            }
            last = segments.back();
        } else {
            last = prop.path;
        }
        const Slot s = slot(target->metaObject(), last);
        if (s.index < 0) {
            if (s.event) {
                bindEvent(target, last, *s.event, prop);
                return;
            }
            error(prop.line, tr("unknown property '%1' of %2").arg(prop.path, describe(target)));
        }
        setValue(target, s, prop);
    }

    // The value's own line is the better place to point at; a line of 0 means it has none, and the
    // property's is used.
    [[noreturn]] void wrongValue(const DfmProperty &prop, const char *expected) const
    {
        error(prop.value.line ? prop.value.line : prop.line, tr("property '%1' takes %2").arg(prop.path, tr(expected)));
    }

    // Passes on Qt's refusal as an error. Qt also converts the value to the property's type, which
    // is why callers have to check ranges before they come here.
    void write(QObject *target, const Slot &s, const DfmProperty &prop, const QVariant &value)
    {
        if (!s.property.write(target, value))
            error(prop.line, tr("cannot set property '%1' of %2").arg(prop.path, describe(target)));
    }

    void setValue(QObject *target, const Slot &s, const DfmProperty &prop)
    {
        const DfmValue &v = prop.value;
        const QMetaProperty &p = s.property;
        // Comes before the check for a setter: a collection is filled in place, so its property is
        // usually readable only.
        if (s.kind == PropKind::Collection) {
            setCollection(target, s, prop);
            return;
        }
        if (!p.isWritable())
            error(prop.line, tr("property '%1' of %2 cannot be set").arg(prop.path, describe(target)));
        switch (s.kind) {
        case PropKind::Integer: {
            qint64 value = 0;
            // An integer may be given as a number or as a named constant. The constant is looked
            // up in the table for the declared type, not in that of the C++ type.
            if (v.kind == DfmValue::Kind::Integer) {
                value = v.integer;
            } else if (v.kind == DfmValue::Kind::Ident) {
                if (!IdentTable::identToInt(s.identType, v.text, &value))
                    error(prop.line,
                        tr("unknown value '%1' for property '%2' of type %3")
                            .arg(v.text, prop.path, QString::fromLatin1(s.identType)));
            } else {
                wrongValue(prop, QT_TRANSLATE_NOOP("vcl::Streaming", "an integer"));
            }
            const int id = p.metaType().id();
            if (!integerFits(id, value))
                error(prop.line, tr("value %1 is out of range for property '%2'").arg(value).arg(prop.path));
            checkGeometry(target, s, prop, value);
            // The value goes in as an int if that is what the property holds and as a 64-bit
            // number otherwise; Qt then converts it. integerFits has made sure that nothing is
            // lost.
            write(target, s, prop, id == QMetaType::Int ? QVariant(int(value)) : QVariant(value));
            return;
        }
        case PropKind::Bool:
            if (v.kind != DfmValue::Kind::Ident)
                wrongValue(prop, QT_TRANSLATE_NOOP("vcl::Streaming", "True or False"));
            if (sameName(v.text, u"True"))
                write(target, s, prop, QVariant(true));
            else if (sameName(v.text, u"False"))
                write(target, s, prop, QVariant(false));
            else
                wrongValue(prop, QT_TRANSLATE_NOOP("vcl::Streaming", "True or False"));
            return;
        case PropKind::String:
            if (v.kind != DfmValue::Kind::String)
                wrongValue(prop, QT_TRANSLATE_NOOP("vcl::Streaming", "a string"));
            if (v.text.size() > MaxEditMaskLength && std::strcmp(p.name(), "EditMask") == 0)
                error(prop.line,
                    tr("the mask of property '%1' is longer than %2 characters").arg(prop.path).arg(MaxEditMaskLength));
            write(target, s, prop, QVariant(v.text));
            return;
        case PropKind::Double:
            // A whole number is accepted as well, so both `3` and `3.0` work.
            if (v.kind == DfmValue::Kind::Float)
                write(target, s, prop, QVariant(v.real));
            else if (v.kind == DfmValue::Kind::Integer)
                write(target, s, prop, QVariant(double(v.integer)));
            else
                wrongValue(prop, QT_TRANSLATE_NOOP("vcl::Streaming", "a number"));
            return;
        case PropKind::Enum:
        case PropKind::Flags:
            setEnum(target, s, prop);
            return;
        case PropKind::StringList:
            if (v.kind != DfmValue::Kind::List)
                wrongValue(prop, QT_TRANSLATE_NOOP("vcl::Streaming", "a list of strings"));
            write(target, s, prop, QVariant(v.items));
            return;
        case PropKind::ByteArray:
            if (v.kind != DfmValue::Kind::Binary)
                wrongValue(prop, QT_TRANSLATE_NOOP("vcl::Streaming", "binary data"));
            write(target, s, prop, QVariant(v.bytes));
            return;
        case PropKind::Variant:
            write(target, s, prop, variantOf(prop));
            return;
        case PropKind::Object:
            if (v.kind != DfmValue::Kind::Ident)
                wrongValue(prop, QT_TRANSLATE_NOOP("vcl::Streaming", "a component name"));
            if (sameName(v.text, u"nil")) {
                // A reference left waiting by an earlier definition must not undo this `nil` when
                // its form appears.
                dropPending(target, s.index);
                // The variant is built from the property's own pointer type and the address of a
                // null pointer, so it has exactly the type the property expects.
                QObject *none = nullptr;
                write(target, s, prop, QVariant(p.metaType(), &none));
            } else {
                // Not resolved here, since the component it names may come further down in the
                // text.
                m_fixups.push_back({ target, p, v.text, prop.line });
            }
            return;
        case PropKind::Collection:
        case PropKind::Unsupported:
            break;
        }
        error(prop.line,
            tr("property '%1' of type %2 cannot be set from a definition")
                .arg(prop.path, QString::fromLatin1(p.typeName())));
    }

    // A variant property says nothing about the type it wants, so the form of the value in the
    // text decides. Identifiers other than True and False, sets and collections have no
    // counterpart and are refused.
    QVariant variantOf(const DfmProperty &prop) const
    {
        const DfmValue &v = prop.value;
        switch (v.kind) {
        case DfmValue::Kind::Integer:
            // An int where the value fits and 64 bits only where it must be, so code that looks at
            // the variant's type meets the usual one.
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
            break;
        case DfmValue::Kind::List:
            return QVariant(v.items);
        case DfmValue::Kind::Binary:
            return QVariant(v.bytes);
        case DfmValue::Kind::Set:
        case DfmValue::Kind::Collection:
            break;
        }
        wrongValue(prop, QT_TRANSLATE_NOOP("vcl::Streaming", "a number, a string, True or False"));
    }

    // An enum takes an identifier, flags take a set, and both take a number, which is the form
    // Capturer falls back to for values without names.
    void setEnum(QObject *target, const Slot &s, const DfmProperty &prop)
    {
        const DfmValue &v = prop.value;
        const QMetaEnum e = s.property.enumerator();
        int value = 0;
        if (v.kind == DfmValue::Kind::Integer) {
            if (!integerFits(QMetaType::Int, v.integer))
                error(prop.line, tr("value %1 is out of range for property '%2'").arg(v.integer).arg(prop.path));
            value = int(v.integer);
            // A value the type does not declare would be undefined behaviour once it is stored.
            if (s.kind == PropKind::Enum && !e.valueToKey(value))
                error(prop.line,
                    tr("value %1 is not one of the values of property '%2' (%3)")
                        .arg(value)
                        .arg(prop.path, QString::fromLatin1(e.enumName())));
            // With the flags 1, 2 and 4 declared the mask is 7. The value 9 leaves 8 over and is
            // refused, while 5 leaves nothing.
            if (s.kind == PropKind::Flags && (value & ~allFlags(e)) != 0)
                error(prop.line,
                    tr("value %1 holds flags that property '%2' (%3) does not have")
                        .arg(value)
                        .arg(prop.path, QString::fromLatin1(e.enumName())));
        } else if (s.kind == PropKind::Enum && v.kind == DfmValue::Kind::Ident) {
            bool ok = false;
            value = e.keyToValue(v.text.toLatin1().constData(), &ok);
            if (!ok)
                error(prop.line, tr("unknown value '%1' for property '%2'").arg(v.text, prop.path));
        } else if (s.kind == PropKind::Flags && v.kind == DfmValue::Kind::Set) {
            for (const QString &key : v.items) {
                bool ok = false;
                // keyToValue gives a number even for an unknown key, but it is not used, because
                // the check below throws.
                value |= e.keyToValue(key.toLatin1().constData(), &ok);
                if (!ok)
                    error(prop.line, tr("unknown value '%1' in the set of '%2'").arg(key, prop.path));
            }
        } else {
            wrongValue(prop,
                s.kind == PropKind::Flags ? QT_TRANSLATE_NOOP("vcl::Streaming", "a set")
                                          : QT_TRANSLATE_NOOP("vcl::Streaming", "an identifier"));
        }
        const QMetaType type = s.property.metaType();
        // With the size of an int, the number's bytes are taken directly as a value of the enum
        // type and no registered conversion is needed. For other sizes that would read the wrong
        // number of bytes, so an int is passed and the conversion left to Qt.
        write(target, s, prop, type.sizeOf() == sizeof(int) ? QVariant(type, &value) : QVariant(value));
    }

    // Puts all declared values together, combined ones included, into the mask of permitted bits.
    static int allFlags(const QMetaEnum &e)
    {
        int all = 0;
        for (int i = 0; i < e.keyCount(); ++i)
            all |= e.value(i);
        return all;
    }

    // Position and size of a control, and the extent they give together, in a wider type: a
    // definition may hold any 32-bit value, Qt's geometry only what fits a widget.
    void checkGeometry(QObject *target, const Slot &s, const DfmProperty &prop, qint64 value)
    {
        // Other components may have properties called Left or Top that are no geometry, so the
        // limits apply to widgets alone.
        if (!target->isWidgetType())
            return;
        const QLatin1StringView name(s.property.name());
        const bool horizontal = name == QLatin1StringView("Left") || name == QLatin1StringView("Width")
            || name == QLatin1StringView("ClientWidth");
        const bool vertical = name == QLatin1StringView("Top") || name == QLatin1StringView("Height")
            || name == QLatin1StringView("ClientHeight");
        if (!horizontal && !vertical)
            return;
        const bool isPosition = name == QLatin1StringView("Left") || name == QLatin1StringView("Top");
        // A position may be negative, down to -16777215, while a size starts at 0. Both end at
        // 16777215.
        if (isPosition ? (value < -MaxGeometry || value > MaxGeometry) : (value < 0 || value > MaxGeometry))
            error(prop.line,
                tr("value %1 of property '%2' is outside the range a control can take (%3 to %4)")
                    .arg(value)
                    .arg(prop.path)
                    .arg(isPosition ? -MaxGeometry : 0)
                    .arg(MaxGeometry));
        // The other half of the extent as the control has it now.
        const char *other = isPosition ? (horizontal ? "Width" : "Height") : (horizontal ? "Left" : "Top");
        // For a position the other half is the size along the same axis, and for a size it is the
        // position. A control without such a property is held to the single limit above.
        const int index = target->metaObject()->indexOfProperty(other);
        if (index < 0)
            return;
        // Each half may be within its range and the sum still not: `Left = 16777000` on a control
        // 300 wide puts the right edge at 16777300 and is refused. The other half is read from the
        // live control, so the order of the properties in the text plays a part.
        const qint64 extent = value + target->metaObject()->property(index).read(target).toLongLong();
        if (extent < -MaxGeometry || extent > MaxGeometry)
            error(prop.line,
                tr("property '%1' = %2 puts the edge of %3 at %4, beyond the range a control can take")
                    .arg(prop.path)
                    .arg(value)
                    .arg(describe(target))
                    .arg(extent));
    }

    // Replaces the content of the collection the object already has. The collection must exist,
    // because none is created here.
    void setCollection(QObject *target, const Slot &s, const DfmProperty &prop)
    {
        if (prop.value.kind != DfmValue::Kind::Collection)
            wrongValue(prop, QT_TRANSLATE_NOOP("vcl::Streaming", "a collection '< item ... end >'"));
        auto *collection = qobject_cast<TCollection *>(s.property.read(target).value<QObject *>());
        if (!collection)
            error(prop.line, tr("property '%1' of %2 is not set").arg(prop.path, describe(target)));
        // The definition lists all items, so those from the constructor or from an inherited
        // definition are removed rather than added to.
        collection->Clear();
        for (const DfmValue::Item &item : prop.value.collection) {
            QObject *obj = collection->AddItem();
            if (!obj)
                error(prop.line, tr("property '%1' of %2 takes no items").arg(prop.path, describe(target)));
            applyProperties(obj, item.properties);
        }
    }

    // Methods of the root by name, most derived first: a derived screen's handler hides its base's.
    const QList<int> &methodsNamed(const QString &name)
    {
        // Built when the first event is bound, so a definition without events does not pay for it.
        // Afterwards the table no longer changes, and the references returned stay valid.
        if (!m_methodsBuilt) {
            m_methodsBuilt = true;
            const QMetaObject *meta = m_root->metaObject();
            // Qt numbers the methods of base classes first, so counting down yields the most
            // derived ones first. Overloads share one list.
            for (int i = meta->methodCount() - 1; i >= 0; --i) {
                const QMetaMethod m = meta->method(i);
                // Signals and constructors are left out; neither can serve as a handler.
                if (m.methodType() == QMetaMethod::Method || m.methodType() == QMetaMethod::Slot)
                    m_methods[QString::fromLatin1(m.name())].append(i);
            }
        }
        // Gives a missing name something to refer to, since the method returns a reference.
        static const QList<int> none;
        const auto it = m_methods.constFind(name);
        return it == m_methods.cend() ? none : *it;
    }

    // Compares by meta type where Qt has one for the parameter, and by name otherwise.
    static bool sameParameter(const QMetaMethod &m, int i, const QMetaType &wanted)
    {
        const QMetaType type = m.parameterMetaType(i);
        if (type.isValid())
            return type == wanted;
        // Qt 6.4 gives no meta type for a non-const reference (`quint16 &Key`); its name does.
        QByteArray name = m.parameterTypeName(i);
        if (!name.endsWith('&'))
            return false;
        // Without the `&` the name may lead to a registered type, and types are compared then. If
        // it does not, the last parts of the names are, so that a handler may write the type with
        // or without its namespace.
        name.chop(1);
        const QMetaType named = QMetaType::fromName(name);
        if (named.isValid())
            return named == wanted;
        return unqualified(name.constData()) == unqualified(wanted.name());
    }

    // Handlers are methods of the root, whichever component the event belongs to, so the name is
    // looked up in the root's class alone. A dotted name is refused for the same reason.
    void bindEvent(QObject *target, const QString &event, const EventEntry &entry, const DfmProperty &prop)
    {
        if (prop.value.kind != DfmValue::Kind::Ident || prop.value.text.contains(QLatin1Char('.')))
            error(prop.line, tr("event '%1' takes the name of a handler").arg(prop.path));
        const QString &handler = prop.value.text;
        const QString rootClass = className(m_root);
        const QList<int> &candidates = methodsNamed(handler);
        if (candidates.isEmpty())
            error(prop.line,
                tr("handler '%1' for event '%2' does not exist in class %3").arg(handler, prop.path, rootClass));
        const QMetaObject *meta = m_root->metaObject();
        const auto count = entry.parameterTypes.size();
        // The first candidate whose parameters match in number and type wins; with the order of
        // methodsNamed that is the most derived one. An overload with other parameters is passed
        // over, not reported.
        for (int index : candidates) {
            const QMetaMethod m = meta->method(index);
            if (m.parameterCount() != count)
                continue;
            bool fits = true;
            for (int i = 0; fits && i < count; ++i)
                fits = sameParameter(m, i, entry.parameterTypes.at(i));
            if (!fits)
                continue;
            entry.bind(target, m_root, m.methodIndex());
            // Done after the binding, so a bind that throws leaves no name behind for Capturer.
            rememberHandler(target, event, handler);
            return;
        }
        // Reached when the name exists but no overload fits. The message lists the types the event
        // passes.
        QStringList wanted;
        for (const QMetaType &t : entry.parameterTypes)
            wanted.append(QString::fromLatin1(t.name()));
        error(prop.line,
            tr("handler '%1' of class %2 has the wrong parameters for event '%3' (%4 expected)")
                .arg(handler, rootClass, prop.path, wanted.join(QLatin1StringView(", "))));
    }

    // Looks for the first part of each path among the components, then compares it with the root's
    // own name, and asks for a global form or data module last. A component therefore wins over a
    // form of the same name.
    void resolveReferences()
    {
        for (const Fixup &f : m_fixups) {
            if (!f.target)
                continue;
            const QStringList segments = f.path.split(QLatin1Char('.'));
            const QString &head = segments.front();
            QObject *first = m_components->FindComponent(head);
            if (!first && head == m_root->objectName())
                first = m_root;
            if (!first)
                first = findGlobalComponent(head);
            if (!first) {
                // The form or data module it names is made later; see notifyGlobalComponentCreated.
                dropPending(f.target, f.property.propertyIndex());
                pendingReferences().push_back(
                    { f.target, f.property, head, segments.mid(1), f.path, m_source, f.line });
                continue;
            }
            // Once the first part is found, the rest has to be found as well: waiting is for
            // missing roots, and a missing component below an existing root is an error.
            QObject *found = walk(first, segments, 1);
            if (!found)
                error(f.line, tr("unknown component '%1'").arg(f.path));
            // An entry from an earlier definition may still be waiting for this property and would
            // replace the value set next.
            dropPending(f.target, f.property.propertyIndex());
            setReference(f.target, f.property, found, f.path, m_source, f.line);
        }
    }

    QObject *m_root;
    ComponentRoot *m_components;
    const QString &m_source;
    ClassRegistry &m_registry;
    std::vector<QPointer<QObject>> m_touched;
    // Addresses for comparison only; they are not followed, as the object may be gone.
    QSet<QObject *> m_seen;
    // Collected by setValue while the tree is applied and worked off by resolveReferences.
    std::vector<Fixup> m_fixups;
    QHash<const QMetaObject *, QHash<QString, Slot>> m_slots;
    QHash<QString, QList<int>> m_methods;
    bool m_methodsBuilt = false;
};

// ---------------------------------------------------------------------------------------------
// Capturing live objects

bool sameValue(const DfmValue &a, const DfmValue &b);

bool sameProperties(const std::vector<DfmProperty> &a, const std::vector<DfmProperty> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].path != b[i].path || !sameValue(a[i].value, b[i].value))
            return false;
    }
    return true;
}

bool sameValue(const DfmValue &a, const DfmValue &b)
{
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case DfmValue::Kind::Integer:
        return a.integer == b.integer;
    case DfmValue::Kind::Float:
        return a.real == b.real;
    case DfmValue::Kind::String:
    case DfmValue::Kind::Ident:
        return a.text == b.text;
    case DfmValue::Kind::Set:
    case DfmValue::Kind::List:
        return a.items == b.items;
    case DfmValue::Kind::Binary:
        return a.bytes == b.bytes;
    case DfmValue::Kind::Collection:
        if (a.collection.size() != b.collection.size())
            return false;
        for (size_t i = 0; i < a.collection.size(); ++i) {
            if (!sameProperties(a.collection[i].properties, b.collection[i].properties))
                return false;
        }
        return true;
    }
    return false;
}

class Capturer
{
public:
    // The tree is built from `parent()`, so it is sorted out once here instead of searching the
    // list for each component. Without `components` there are no children, and capture() returns
    // `top` alone.
    Capturer(const QObject *top, const ComponentRoot *components)
        : m_top(top)
        , m_components(components)
    {
        if (!components)
            return;
        const QList<QObject *> list = components->ComponentList();
        // A component may sit in a container that is not stored, such as an inner widget. The walk
        // up the parents then passes over that widget and stops at the first one in this set. A
        // component with no stored ancestor is left out.
        QSet<const QObject *> known(list.cbegin(), list.cend());
        known.insert(top);
        // Each component goes under its nearest container that is itself stored.
        for (QObject *c : list) {
            if (c == top)
                continue;
            for (const QObject *p = c->parent(); p; p = p->parent()) {
                if (known.contains(p)) {
                    m_children[p].append(c);
                    break;
                }
            }
        }
    }

    // Records what differs from a new object of the same class. The children come from the map
    // made in the constructor, so the temporary instances created on live containers meanwhile do
    // not show up among them.
    DfmNode capture(const QObject *obj)
    {
        DfmNode node;
        node.kind = DfmNode::Kind::Object;
        node.name = obj->objectName();
        node.className = unqualified(obj->metaObject()->className());
        std::unique_ptr<QObject> fresh = freshInstance(obj);
        captureProperties(obj, fresh.get(), QString(), &node.properties, 0);
        captureEvents(obj, &node.properties);
        for (const QObject *child : m_children.value(obj))
            node.children.push_back(capture(child));
        return node;
    }

private:
    // Gives the object to compare with, owned by the caller and destroyed with the captured node's
    // scope. Null means there is nothing to compare with, and then all storable properties are
    // recorded.
    std::unique_ptr<QObject> freshInstance(const QObject *obj) const
    {
        // The registered class has to be exactly the object's own. With an instance of a base
        // class as the measure, defaults changed by the derived class would look like changes made
        // to the object.
        const ClassEntry *entry = ClassRegistry::instance().findClass(unqualified(obj->metaObject()->className()));
        if (!entry || !entry->create || entry->meta != obj->metaObject())
            return nullptr;
        // A control is made on the same container so that what it inherits from there (its font)
        // reads the same; other components are made on their own, so that no live owner sees them.
        QObject *parent = nullptr;
        if (obj != m_top && obj->isWidgetType())
            parent = obj->parent();
        return std::unique_ptr<QObject>(entry->create(parent));
    }

    // Looks for the object itself, not just its name: another object may carry the same name
    // without being registered.
    bool isComponent(const QObject *obj) const
    {
        return obj == m_top
            || (m_components && !obj->objectName().isEmpty() && m_components->FindComponent(obj->objectName()) == obj);
    }

    // `prefix` is the path to the object, empty or ending in a dot, so the Size of a Font is
    // recorded as `Font.Size`. `fresh` may be null at any level.
    void captureProperties(
        const QObject *obj, const QObject *fresh, const QString &prefix, std::vector<DfmProperty> *out, int depth)
    {
        const QMetaObject *meta = obj->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty p = meta->property(i);
            if (isQtClass(p.enclosingMetaObject()) || !p.isStored() || !p.isReadable())
                continue;
            const PropKind kind = kindOf(p);
            const QString name = prefix + QString::fromLatin1(p.name());
            if (kind == PropKind::Collection) {
                captureCollection(obj, fresh, p, name, out);
                continue;
            }
            if (kind == PropKind::Object) {
                QObject *value = p.read(obj).value<QObject *>();
                QObject *freshValue = fresh ? p.read(fresh).value<QObject *>() : nullptr;
                // Decides between content and reference. An object that is no component and is
                // either read-only or a child of `obj` belongs to it, and its properties are
                // stored under the dotted path. Anything else is stored by name.
                const bool subObject = value && !isComponent(value) && (!p.isWritable() || value->parent() == obj);
                if (subObject) {
                    // The bound ends the descent where sub-objects publish each other through
                    // read-only properties.
                    if (depth < 4)
                        captureProperties(value, freshValue, name + QLatin1Char('.'), out, depth + 1);
                } else if (p.isWritable() && value && (!fresh || value != freshValue)) {
                    // An object that cannot be named gives an empty text, and the property is then
                    // left out: a made-up name would make the definition unreadable.
                    const QString ref = referenceName(value);
                    if (!ref.isEmpty())
                        out->push_back(property(name, DfmValue::Kind::Ident, ref));
                }
                continue;
            }
            if (kind == PropKind::Unsupported || !p.isWritable())
                continue;
            const QVariant value = p.read(obj);
            // Equal to the default, so there is nothing to store: creating the object brings the
            // value back.
            if (fresh && value == p.read(fresh))
                continue;
            DfmProperty prop;
            prop.path = name;
            if (toDfm(p, kind, value, &prop.value))
                out->push_back(std::move(prop));
        }
    }

    static DfmProperty property(const QString &path, DfmValue::Kind kind, const QString &text)
    {
        DfmProperty p;
        p.path = path;
        p.value.kind = kind;
        p.value.text = text;
        return p;
    }

    // Stores the collection as a whole with all its items, because setCollection empties it before
    // filling. The items' own properties are reduced to the differences from a new item.
    void captureCollection(const QObject *obj, const QObject *fresh, const QMetaProperty &p, const QString &name,
        std::vector<DfmProperty> *out)
    {
        // Null if the property holds nothing at present; it is then left out.
        auto *collection = qobject_cast<TCollection *>(p.read(obj).value<QObject *>());
        if (!collection)
            return;
        auto *freshCollection = fresh ? qobject_cast<TCollection *>(p.read(fresh).value<QObject *>()) : nullptr;
        // Item defaults come from a new item of the fresh instance's own collection.
        QObject *freshItem = freshCollection ? freshCollection->AddItem() : nullptr;
        DfmProperty prop;
        prop.path = name;
        prop.value.kind = DfmValue::Kind::Collection;
        for (int i = 0; i < collection->Count(); ++i) {
            DfmValue::Item item;
            if (QObject *o = collection->ItemAt(i))
                captureProperties(o, freshItem, QString(), &item.properties, 1);
            // An item that cannot be read still gets an empty entry, so the others keep their
            // positions.
            prop.value.collection.push_back(std::move(item));
        }
        if (freshCollection) {
            if (freshItem)
                freshCollection->Clear();
            if (freshCollection->Count() == 0 && prop.value.collection.empty())
                return;
        }
        out->push_back(std::move(prop));
    }

    // Goes by the names rememberHandler has kept, and asks the object whether the event is still
    // set, since a handler may have been removed since it was bound.
    void captureEvents(const QObject *obj, std::vector<DfmProperty> *out) const
    {
        const ClassRegistry &registry = ClassRegistry::instance();
        const QHash<QString, QString> *names = handlersOf(obj);
        if (!names)
            return;
        for (const QString &event : registry.eventNames(obj->metaObject())) {
            const EventEntry *entry = registry.findEvent(obj->metaObject(), event);
            if (!entry || !entry->isSet || !entry->isSet(obj))
                continue;
            // A handler set by code has no name to store.
            const auto handler = names->constFind(event);
            if (handler != names->cend())
                out->push_back(property(event, DfmValue::Kind::Ident, *handler));
        }
    }

    // How a definition names a referenced object: a component of ours, a form or data module, a
    // component of one of those, or an object that a component publishes.
    QString referenceName(const QObject *obj) const
    {
        // Such an object is found by its name alone, the first part resolveReferences looks for.
        if (isComponent(obj) || dynamic_cast<const ComponentRoot *>(obj))
            return obj->objectName();
        const QObject *owner = obj->parent();
        if (!owner)
            return QString();
        if (auto *root = dynamic_cast<const ComponentRoot *>(owner)) {
            // The check for identity makes sure the path leads back to this object and not to a
            // namesake in the other form.
            if (!obj->objectName().isEmpty() && root->FindComponent(obj->objectName()) == obj)
                return owner->objectName() + QLatin1Char('.') + obj->objectName();
        }
        if (isComponent(owner)) {
            const QMetaObject *meta = owner->metaObject();
            // Looks for the property through which the owner publishes the object, so the path can
            // be followed by stepInto even if the object has no name.
            for (int i = 0; i < meta->propertyCount(); ++i) {
                const QMetaProperty p = meta->property(i);
                if ((p.metaType().flags() & QMetaType::PointerToQObject) && p.read(owner).value<QObject *>() == obj)
                    return owner->objectName() + QLatin1Char('.') + QString::fromLatin1(p.name());
            }
            if (!obj->objectName().isEmpty())
                return owner->objectName() + QLatin1Char('.') + obj->objectName();
        }
        return QString();
    }

    // The counterpart of setValue: fills `out` in the form that setValue accepts for the kind.
    // False means the value cannot be expressed, and the caller drops the property; `out` may be
    // partly filled by then.
    static bool toDfm(const QMetaProperty &p, PropKind kind, const QVariant &value, DfmValue *out)
    {
        switch (kind) {
        case PropKind::Integer: {
            const qint64 v = value.toLongLong();
            // A named constant is preferred to the number. The type name comes from the same
            // function that Applier uses for reading, so both sides use the same table.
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
            // Infinity and NaN are left out here, since formatFloat would throw on them and the
            // whole definition could not be written.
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
            // Zero is treated apart and becomes `[]`, whatever name the type may declare for 0.
            const QByteArray keys = v == 0 ? QByteArray() : e.valueToKeys(v);
            if (v == 0) {
                out->kind = DfmValue::Kind::Set;
            } else if (e.keysToValue(keys.constData()) == v) {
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
            return variantToDfm(value.value<QVariant>(), out);
        case PropKind::Object:
        case PropKind::Collection:
        case PropKind::Unsupported:
            break;
        }
        return false;
    }

    // Mirrors variantOf: what is written here comes back with the same kind of value. Types
    // outside the list, the empty variant among them, give false and are not stored.
    static bool variantToDfm(const QVariant &v, DfmValue *out)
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
            return false;
        }
    }

    const QObject *m_top;
    const ComponentRoot *m_components;
    // Stored components under their nearest stored container, in the order of the component list.
    QHash<const QObject *, QList<QObject *>> m_children;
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

QString writeDfm(const DfmNode &node)
{
    QString out;
    writeNode(out, node, 0);
    return out;
}

void applyDfm(const DfmNode &node, QObject *root, ComponentRoot *components, const QString &source)
{
    // There is no line to blame here, so the message carries the source alone.
    if (!root || !components)
        throw EReadError(
            QCoreApplication::translate("vcl::Streaming", "%1: no form or data module to read the definition into")
                .arg(source));
    Applier(root, components, source).run(node);
}

DfmNode loadDfm(const QString &path)
{
    // The messages use the file name without its directories, except for the failure to open,
    // where the full path is what helps.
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

// `component` must not be null. `components` may be; the component is then captured without
// children.
DfmNode captureDfm(const QObject *component, const ComponentRoot *components)
{
    return Capturer(component, components).capture(component);
}

// To be called once the root has its name and its components, because the waiting references are
// matched by that name and followed down into it. Without a name nothing can match, and the call
// does nothing.
void notifyGlobalComponentCreated(QObject *root)
{
    if (!root || root->objectName().isEmpty())
        return;
    const QString name = root->objectName();
    auto &pending = pendingReferences();
    // Taken out first: setting a reference may run code that creates further modules.
    std::vector<PendingReference> mine;
    // One pass that also clears out entries whose target has been destroyed. The entries of other
    // roots stay in place.
    for (auto it = pending.begin(); it != pending.end();) {
        if (!it->target) {
            it = pending.erase(it);
        } else if (it->rootName == name) {
            mine.push_back(std::move(*it));
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
    QString firstError;
    for (const PendingReference &ref : mine) {
        // Checked again, because setting an earlier reference may have destroyed this target.
        if (!ref.target)
            continue;
        try {
            // `rest` holds the path below the root, so it is followed from index 0. It is empty
            // when the reference names the root itself.
            QObject *found = walk(root, ref.rest, 0);
            if (!found)
                fail(ref.source, ref.line,
                    QCoreApplication::translate("vcl::Streaming", "unknown component '%1'").arg(ref.path));
            setReference(ref.target, ref.property, found, ref.path, ref.source, ref.line);
        } catch (const EReadError &e) {
            // One bad reference must not keep the others from being set, so the loop goes on. The
            // first message is kept and thrown at the end.
            if (firstError.isEmpty())
                firstError = e.Message();
        }
    }
    if (!firstError.isEmpty())
        throw EReadError(firstError);
}

} // namespace vcl
