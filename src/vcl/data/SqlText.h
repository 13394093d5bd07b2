#pragma once

#include "vcl/vcl_export.h"

#include <QList>
#include <QString>

namespace vcl {

// What an engine does not read as SQL, where engines differ. The default is the reading of a
// text no engine was chosen for (a definition as it loads): PostgreSQL's.
struct SqlDialect
{
    bool nestedComments = true; // /* /* */ */ is one comment (PostgreSQL); else the first */ ends it
    bool escapeStrings = true; // E'..' takes backslash escapes
    bool dollarQuotes = true; // $$..$$ and $tag$..$tag$ are strings
    bool bracketNames = false; // [name] is a quoted name (SQLite)
    bool backtickNames = false; // `name` is a quoted name (SQLite)
};

// One piece of an SQL text as an engine reads it. What it does not read as SQL is one piece each:
// string literals ('..', doubled quotes), quoted names, comments (-- and /* */), and the quotings
// of the dialect; so nothing inside them is taken for a parameter or a keyword.
struct SqlPiece
{
    enum class Kind { Space, Comment, Quoted, Word, Parameter, Cast, Other };
    Kind kind = Kind::Other;
    qsizetype from = 0, to = 0;
    // A quote or comment the text ends inside.
    bool open = false;
};

// Every reading of an SQL text goes through this lexer: the parameters, the placeholders they
// become, a list's place, the comments an engine's driver must not see, the first word and the
// order a result is read from its end.
class VCL_EXPORT SqlLexer
{
public:
    explicit SqlLexer(const QString &sql, const SqlDialect &dialect = {});
    bool next(SqlPiece &piece);

    // The pieces that are SQL: no blanks, no comments.
    static QList<SqlPiece> tokens(const QString &sql, const SqlDialect &dialect = {});

private:
    QChar at(qsizetype k) const { return k < m_n ? m_sql.at(k) : QChar(); }
    SqlPiece::Kind read();
    void skipQuoted(QChar close, bool backslash, bool doubled = true);

    const QString &m_sql;
    const SqlDialect m_dialect;
    const qsizetype m_n;
    qsizetype m_i = 0;
    bool m_open = false;
};

// Where a parameter stands in an SQL text.
struct SqlParamRef
{
    QString name;
    qsizetype offset = 0; // of the colon
    qsizetype length = 0; // colon and name
};

// Finds `:NAME` parameters in SQL text, outside quotes, comments and `::` casts. Queries and
// reports share this one scanner and bind by position.
class VCL_EXPORT SqlParamScanner
{
public:
    static QList<SqlParamRef> scan(const QString &sql, const SqlDialect &dialect = {});
};

// Whether the parameter `ref` of `sql` stands alone inside `IN ( ... )`, comments aside.
VCL_EXPORT bool StandsAloneInList(const QString &sql, const SqlParamRef &ref, const SqlDialect &dialect = {});

// The text with every comment turned into blanks (line breaks kept), for a driver that would
// read a `:word` inside one as a parameter of its own.
VCL_EXPORT QString BlankComments(const QString &sql, const SqlDialect &dialect = {});

// The first word of the statement, after blanks and comments, and where it stands (-1: none).
VCL_EXPORT QString FirstWord(const QString &sql, const SqlDialect &dialect = {}, qsizetype *at = nullptr);

// The text with the direction of its final ORDER BY reversed, for reading a result from its end:
// each term's ASC and DESC swapped, and NULLS FIRST and LAST. Only the ORDER BY of the statement
// itself counts, not one in parentheses, a string or a comment. Empty when the text has none, or
// when a LIMIT, OFFSET, FETCH or FOR follows it, a term orders USING an operator, or the text
// ends inside a quote, a comment or parentheses. The text ends with the last term, so that a
// clause may be appended.
VCL_EXPORT QString ReversedOrderBy(const QString &sql, const SqlDialect &dialect = {});

} // namespace vcl
