/*
 * Splits an SQL text into pieces and answers questions about it without a full grammar. SqlLexer
 * holds a position that each next() moves over one piece: blanks, a comment, a quoted run, a word,
 * a cast, a parameter or a single other character. The pieces touch and cover the text, so their
 * offsets serve to cut or change the original. The functions after it read that stream, so a
 * colon, parenthesis or keyword inside quotes or comments does not mislead them. The dialect
 * decides which quotes and comments count, so it must fit the text.
 */
#include "vcl/data/SqlText.h"

#include <QStringList>
#include <vector>

namespace vcl {

namespace {

bool isNameStart(QChar c)
{
    return c == QLatin1Char('_') || c.isLetter();
}

bool isNamePart(QChar c)
{
    return c == QLatin1Char('_') || c.isLetterOrNumber();
}

} // namespace

// --- SqlLexer ----------------------------------------------------------------------------------

SqlLexer::SqlLexer(const QString &sql, const SqlDialect &dialect)
    : m_sql(sql)
    , m_dialect(dialect)
    , m_n(sql.size())
{
}

bool SqlLexer::next(SqlPiece &piece)
{
    if (m_i >= m_n)
        return false;
    piece.from = m_i;
    // Cleared for each piece; read() sets it when a quote or block comment runs to the end of the
    // text without its close.
    m_open = false;
    piece.kind = read();
    piece.to = m_i;
    piece.open = m_open;
    return true;
}

QList<SqlPiece> SqlLexer::tokens(const QString &sql, const SqlDialect &dialect)
{
    QList<SqlPiece> out;
    SqlLexer lexer(sql, dialect);
    for (SqlPiece piece; lexer.next(piece);) {
        if (piece.kind != SqlPiece::Kind::Space && piece.kind != SqlPiece::Kind::Comment)
            out << piece;
    }
    return out;
}

// Consumes at least one character on each call, which is what ends the loops over next(). The
// order of the tests matters: the escape string must come before the word, or its e would be read
// as a name.
SqlPiece::Kind SqlLexer::read()
{
    using Kind = SqlPiece::Kind;
    const QChar c = m_sql.at(m_i);
    if (c.isSpace()) {
        while (m_i < m_n && m_sql.at(m_i).isSpace())
            ++m_i;
        return Kind::Space;
    }
    if (c == u'\'' || c == u'"') {
        skipQuoted(c, false);
        return Kind::Quoted;
    }
    if (c == u'`' && m_dialect.backtickNames) {
        skipQuoted(c, false);
        return Kind::Quoted;
    }
    if (c == u'[' && m_dialect.bracketNames) {
        // A bracketed name has no escape: the first ] ends it.
        skipQuoted(u']', false, false);
        return Kind::Quoted;
    }
    // A word is read whole, so `name'x'` is a name and a string, and `e'x'` an escape string.
    if (m_dialect.escapeStrings && (c == u'e' || c == u'E') && at(m_i + 1) == u'\'') {
        ++m_i;
        skipQuoted(u'\'', true);
        return Kind::Quoted;
    }
    // Digits count as well, so a number is a Word; 12.5 gives a Word, an Other for the point and
    // another Word.
    if (isNamePart(c)) {
        // `a$b$` is one name.
        while (m_i < m_n && (isNamePart(m_sql.at(m_i)) || m_sql.at(m_i) == u'$'))
            ++m_i;
        return Kind::Word;
    }
    if (c == u'$' && m_dialect.dollarQuotes) {
        // $$ or $tag$ opens a dollar quote; `$1` is a positional parameter, not a delimiter.
        qsizetype k = m_i + 1;
        if (k < m_n && isNameStart(m_sql.at(k))) {
            while (k < m_n && isNamePart(m_sql.at(k)))
                ++k;
        }
        // For `$1` k stops at the 1, so the dollar alone is one piece and the 1 becomes a Word on
        // the next call.
        if (at(k) != u'$') {
            ++m_i;
            return Kind::Other;
        }
        // The tag includes both dollars, so $a$ is closed only by another $a$, and a $$ inside is
        // plain content.
        const QStringView tag = QStringView(m_sql).sliced(m_i, k + 1 - m_i);
        const qsizetype end = m_sql.indexOf(tag, k + 1);
        m_open = end < 0;
        m_i = end < 0 ? m_n : end + tag.size();
        return Kind::Quoted;
    }
    if (c == u'-' && at(m_i + 1) == u'-') {
        // Stops before the line break, which becomes part of the next blank piece.
        while (m_i < m_n && m_sql.at(m_i) != u'\n' && m_sql.at(m_i) != u'\r')
            ++m_i;
        return Kind::Comment;
    }
    if (c == u'/' && at(m_i + 1) == u'*') {
        int depth = 0;
        while (m_i < m_n) {
            if (m_sql.at(m_i) == u'/' && at(m_i + 1) == u'*' && (depth == 0 || m_dialect.nestedComments)) {
                ++depth;
                m_i += 2;
            } else if (m_sql.at(m_i) == u'*' && at(m_i + 1) == u'/') {
                m_i += 2;
                if (--depth == 0)
                    break;
            } else {
                ++m_i;
            }
        }
        m_open = depth > 0;
        return Kind::Comment;
    }
    if (c == u':') {
        if (at(m_i + 1) == u':') {
            // A cast (`x::text`): neither colon starts a parameter.
            while (m_i < m_n && m_sql.at(m_i) == u':')
                ++m_i;
            return Kind::Cast;
        }
        // A name must start with a letter or underscore, so `:1` is no parameter: its colon falls
        // through to Other.
        if (isNameStart(at(m_i + 1))) {
            m_i += 2;
            while (m_i < m_n && isNamePart(m_sql.at(m_i)))
                ++m_i;
            return Kind::Parameter;
        }
    }
    ++m_i;
    return Kind::Other;
}

// Skips a run quoted up to `close`, opened here; with `doubled` a doubled close stands for
// itself, and with `backslash` a backslash takes the next character as it is. An open run takes
// the rest.
void SqlLexer::skipQuoted(QChar close, bool backslash, bool doubled)
{
    ++m_i;
    while (m_i < m_n) {
        const QChar c = m_sql.at(m_i);
        if (backslash && c == u'\\') {
            // A backslash at the very end steps past the text; the assignment after the loop
            // brings the position back to m_n.
            m_i += 2;
        } else if (c == close) {
            if (!doubled || at(m_i + 1) != close) {
                ++m_i;
                return;
            }
            m_i += 2;
        } else {
            ++m_i;
        }
    }
    m_i = m_n;
    m_open = true;
}

// --- parameters, lists, comments, first word ----------------------------------------------------

QList<SqlParamRef> SqlParamScanner::scan(const QString &sql, const SqlDialect &dialect)
{
    QList<SqlParamRef> refs;
    SqlLexer lexer(sql, dialect);
    for (SqlPiece piece; lexer.next(piece);) {
        // The name is kept without its colon, but offset and length cover it: `:NAME` at 10 gives
        // NAME, 10 and 5, so a caller can cut out the whole reference.
        if (piece.kind == SqlPiece::Kind::Parameter)
            refs.append({ sql.mid(piece.from + 1, piece.to - piece.from - 1), piece.from, piece.to - piece.from });
    }
    return refs;
}

bool StandsAloneInList(const QString &sql, const SqlParamRef &ref, const SqlDialect &dialect)
{
    // The offset in ref is looked up in this text, so ref must come from a scan of the same text.
    // Blanks and comments are already dropped, so they may stand between IN, the parentheses and
    // the parameter.
    const QList<SqlPiece> tokens = SqlLexer::tokens(sql, dialect);
    qsizetype at = -1;
    for (qsizetype t = 0; t < tokens.size(); ++t) {
        if (tokens[t].from == ref.offset && tokens[t].kind == SqlPiece::Kind::Parameter)
            at = t;
    }
    auto text = [&](qsizetype t) { return QStringView(sql).sliced(tokens[t].from, tokens[t].to - tokens[t].from); };
    // Both neighbours must be parentheses: `IN (:A, :B)` fails for either parameter because of the
    // comma, while `NOT IN (:A)` passes.
    return at >= 2 && at + 1 < tokens.size() && text(at - 1) == u"(" && text(at + 1) == u")"
        && tokens[at - 2].kind == SqlPiece::Kind::Word && text(at - 2).compare(u"IN", Qt::CaseInsensitive) == 0;
}

QString BlankComments(const QString &sql, const SqlDialect &dialect)
{
    QString out = sql;
    SqlLexer lexer(sql, dialect);
    for (SqlPiece piece; lexer.next(piece);) {
        if (piece.kind != SqlPiece::Kind::Comment)
            continue;
        for (qsizetype i = piece.from; i < piece.to; ++i) {
            // Each character is replaced in place and line breaks stay, so offsets and line
            // numbers in the result still fit the original text.
            if (out.at(i) != u'\n' && out.at(i) != u'\r')
                out[i] = u' ';
        }
    }
    return out;
}

QString FirstWord(const QString &sql, const SqlDialect &dialect, qsizetype *at)
{
    const QList<SqlPiece> tokens = SqlLexer::tokens(sql, dialect);
    const bool word = !tokens.isEmpty() && tokens.first().kind == SqlPiece::Kind::Word;
    // The position is optional; it is set to -1 when the text is empty or starts with something
    // else than a word, such as a parenthesis.
    if (at)
        *at = word ? tokens.first().from : -1;
    return word ? sql.mid(tokens.first().from, tokens.first().to - tokens.first().from) : QString();
}

// --- ReversedOrderBy ----------------------------------------------------------------------------

QString ReversedOrderBy(const QString &sql, const SqlDialect &dialect)
{
    // The text's pieces outside comments, with their depth in parentheses.
    struct Token
    {
        qsizetype from, to;
        int depth;
        bool word;
    };
    std::vector<Token> tokens;
    int depth = 0;
    SqlLexer lexer(sql, dialect);
    for (SqlPiece piece; lexer.next(piece);) {
        // A text that ends inside a quote or a comment has no end to read from.
        if (piece.open)
            return {};
        if (piece.kind == SqlPiece::Kind::Space || piece.kind == SqlPiece::Kind::Comment)
            continue;
        // Both parentheses of a pair get the depth outside them: in `lower(x)` only x has depth 1.
        int tokenDepth = depth;
        if (piece.kind == SqlPiece::Kind::Other) {
            const QChar c = sql.at(piece.from);
            if (c == u'(')
                ++depth;
            else if (c == u')')
                tokenDepth = --depth;
        }
        // A close before its open is refused here, since `) (` would still add up to 0 at the end.
        if (depth < 0)
            return {};
        tokens.push_back({ piece.from, piece.to, tokenDepth, piece.kind == SqlPiece::Kind::Word });
    }
    if (depth != 0)
        return {};
    // Only an unquoted word outside parentheses can be a keyword, so a column named "order" in
    // quotes is not taken for one.
    auto is = [&](size_t t, QLatin1StringView keyword) {
        return t < tokens.size() && tokens[t].word && tokens[t].depth == 0
            && QStringView(sql)
                   .sliced(tokens[t].from, tokens[t].to - tokens[t].from)
                   .compare(keyword, Qt::CaseInsensitive)
            == 0;
    };
    auto isPunct = [&](size_t t, char16_t ch) {
        return t < tokens.size() && tokens[t].depth == 0 && tokens[t].to - tokens[t].from == 1
            && sql.at(tokens[t].from) == ch;
    };

    // The last match wins. ORDER BY inside a subquery or a window lies in parentheses and is not
    // seen.
    size_t order = tokens.size();
    for (size_t t = 0; t + 1 < tokens.size(); ++t) {
        if (is(t, QLatin1StringView("ORDER")) && is(t + 1, QLatin1StringView("BY")))
            order = t;
    }
    if (order == tokens.size())
        return {};
    size_t end = tokens.size();
    for (size_t t = order + 2; t < tokens.size(); ++t) {
        if (isPunct(t, u';')) {
            // Another statement after this one: not a text to read from its end.
            for (size_t u = t + 1; u < tokens.size(); ++u) {
                if (!isPunct(u, u';'))
                    return {};
            }
            end = t;
            break;
        }
        // A LIMIT picks its rows by the order given, so the reversed order would keep different
        // rows. Such a text gives an empty result, as do the other clauses listed here.
        for (const char *stop : { "LIMIT", "OFFSET", "FETCH", "FOR", "USING" }) {
            if (is(t, QLatin1StringView(stop)))
                return {};
        }
    }

    QStringList terms;
    size_t first = order + 2;
    // The pass at t == end closes the last term, which has no comma after it. A comma inside a
    // call has a greater depth and splits nothing.
    for (size_t t = first; t <= end; ++t) {
        if (t < end && !isPunct(t, u','))
            continue;
        if (t == first)
            return {};
        size_t last = t; // one past the term's expression
        // NULLS without FIRST or LAST: not a term this can turn around.
        if (is(last - 1, QLatin1StringView("NULLS")))
            return {};
        QString nulls;
        // The size tests here and below leave at least one token for the expression. In `b DESC
        // NULLS LAST` last drops by two, then by one, leaving b with ASC NULLS FIRST.
        if (last - first >= 3 && is(last - 2, QLatin1StringView("NULLS"))) {
            if (is(last - 1, QLatin1StringView("FIRST")))
                nulls = QStringLiteral(" NULLS LAST");
            else if (is(last - 1, QLatin1StringView("LAST")))
                nulls = QStringLiteral(" NULLS FIRST");
            else
                return {};
            last -= 2;
        }
        // A term without a direction is ascending, so it turns to DESC. No NULLS is added where
        // none stood: in PostgreSQL and SQLite the default place of nulls turns round with the
        // direction.
        QString direction = QStringLiteral(" DESC");
        if (last - first >= 2 && (is(last - 1, QLatin1StringView("ASC")) || is(last - 1, QLatin1StringView("DESC")))) {
            if (is(last - 1, QLatin1StringView("DESC")))
                direction = QStringLiteral(" ASC");
            --last;
        }
        // The expression is copied from the original text, so its spacing, quotes and inner
        // comments stay as they were.
        terms << sql.mid(tokens[first].from, tokens[last - 1].to - tokens[first].from) + direction + nulls;
        first = t + 1;
    }
    // `select a from t order by a, b desc;` becomes `select a from t ORDER BY a DESC, b ASC`: the
    // text before the clause is unchanged and a closing semicolon is dropped.
    return sql.left(tokens[order].from) + QStringLiteral("ORDER BY ") + terms.join(QStringLiteral(", "));
}

} // namespace vcl
