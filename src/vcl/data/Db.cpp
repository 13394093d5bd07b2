#include "vcl/data/Db.h"

#include "vcl/kernel/SysUtils.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <vector>

namespace vcl {

namespace {

// The data type a value implies when the parameter has none declared.
TFieldType typeOfValue(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::QChar:
        return TDataSetEnums::ftString;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return TDataSetEnums::ftInteger;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return TDataSetEnums::ftLargeint;
    case QMetaType::Double:
    case QMetaType::Float:
        return TDataSetEnums::ftFloat;
    case QMetaType::Bool:
        return TDataSetEnums::ftBoolean;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return TDataSetEnums::ftDateTime;
    case QMetaType::QTime:
        return TDataSetEnums::ftTime;
    default:
        return TDataSetEnums::ftUnknown;
    }
}

// Drivers bind a null QString as SQL NULL; a written text must reach the query as a text.
QVariant nonNullText(const QString &text)
{
    return QVariant(text.isNull() ? QString(QLatin1StringView("")) : text);
}

bool isDateType(TFieldType type)
{
    return type == TDataSetEnums::ftDate || type == TDataSetEnums::ftDateTime || type == TDataSetEnums::ftTime;
}

bool isNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool isNameStart(QChar c)
{
    return c == QLatin1Char('_') || c.isLetter();
}

bool isNamePart(QChar c)
{
    return c == QLatin1Char('_') || c.isLetterOrNumber();
}

// The pieces of an SQL text as the engines read it. What they do not read as SQL is one piece
// each: string literals ('..', doubled quotes), escape strings (E'..', backslashes), dollar
// quotes ($$..$$, $tag$..$tag$), quoted names, -- and /* */ comments (nested, as PostgreSQL
// reads them); so nothing inside them is taken for a parameter or a keyword.
struct SqlPiece
{
    enum class Kind { Space, Comment, Quoted, Word, Parameter, Cast, Other };
    Kind kind = Kind::Other;
    qsizetype from = 0, to = 0;
    // A quote or comment the text ends inside.
    bool open = false;
};

class SqlLexer
{
public:
    explicit SqlLexer(const QString &sql)
        : m_sql(sql)
        , m_n(sql.size())
    {
    }

    bool next(SqlPiece &piece)
    {
        if (m_i >= m_n)
            return false;
        piece.from = m_i;
        m_open = false;
        piece.kind = read();
        piece.to = m_i;
        piece.open = m_open;
        return true;
    }

private:
    QChar at(qsizetype k) const { return k < m_n ? m_sql.at(k) : QChar(); }

    SqlPiece::Kind read()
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
        // A word is read whole, so `name'x'` is a name and a string, and `e'x'` an escape string.
        if ((c == u'e' || c == u'E') && at(m_i + 1) == u'\'') {
            ++m_i;
            skipQuoted(u'\'', true);
            return Kind::Quoted;
        }
        if (isNamePart(c)) {
            // `a$b$` is one name.
            while (m_i < m_n && (isNamePart(m_sql.at(m_i)) || m_sql.at(m_i) == u'$'))
                ++m_i;
            return Kind::Word;
        }
        if (c == u'$') {
            // $$ or $tag$ opens a dollar quote; `$1` is a positional parameter, not a delimiter.
            qsizetype k = m_i + 1;
            if (k < m_n && isNameStart(m_sql.at(k))) {
                while (k < m_n && isNamePart(m_sql.at(k)))
                    ++k;
            }
            if (at(k) != u'$') {
                ++m_i;
                return Kind::Other;
            }
            const QStringView tag = QStringView(m_sql).sliced(m_i, k + 1 - m_i);
            const qsizetype end = m_sql.indexOf(tag, k + 1);
            m_open = end < 0;
            m_i = end < 0 ? m_n : end + tag.size();
            return Kind::Quoted;
        }
        if (c == u'-' && at(m_i + 1) == u'-') {
            while (m_i < m_n && m_sql.at(m_i) != u'\n' && m_sql.at(m_i) != u'\r')
                ++m_i;
            return Kind::Comment;
        }
        if (c == u'/' && at(m_i + 1) == u'*') {
            int depth = 0;
            while (m_i < m_n) {
                if (m_sql.at(m_i) == u'/' && at(m_i + 1) == u'*') {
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

    // Skips a run quoted by `quote`, opened here; a doubled quote stands for itself, and with
    // `backslash` a backslash takes the next character as it is. An open run takes the rest.
    void skipQuoted(QChar quote, bool backslash)
    {
        ++m_i;
        while (m_i < m_n) {
            const QChar c = m_sql.at(m_i);
            if (backslash && c == u'\\') {
                m_i += 2;
            } else if (c == quote) {
                if (at(m_i + 1) != quote) {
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

    const QString &m_sql;
    const qsizetype m_n;
    qsizetype m_i = 0;
    bool m_open = false;
};

} // namespace

// --- TParam ------------------------------------------------------------------------------------

TParam::TParam(QObject *parent)
    : QObject(parent)
{
}

// A number under a date type is a day count; one no calendar date has is refused before it is
// stored, so that a definition naming it fails where it says so.
void TParam::checkDayCount(TFieldType type, const QVariant &value) const
{
    if (!isDateType(type) || !isNumber(value))
        return;
    try {
        CheckDateTime(value.toDouble());
    } catch (const EConvertError &e) {
        throw EConvertError(tr("Parameter '%1': %2").arg(m_name, e.Message()));
    }
}

void TParam::SetDataType(TFieldType type)
{
    checkDayCount(type, m_value);
    m_dataType = type;
}

void TParam::SetAsString(const QString &value)
{
    m_value = nonNullText(value);
    m_dataType = TDataSetEnums::ftString;
    m_bound = true;
}

void TParam::SetAsVariant(const QVariant &value)
{
    checkDayCount(m_dataType == TDataSetEnums::ftUnknown ? typeOfValue(value) : m_dataType, value);
    if (value.metaType().id() == QMetaType::QString)
        m_value = nonNullText(value.toString());
    else
        m_value = value;
    if (m_dataType == TDataSetEnums::ftUnknown)
        m_dataType = typeOfValue(value);
    m_bound = true;
}

void TParam::SetAsDateTime(TDateTime value)
{
    checkDayCount(TDataSetEnums::ftDateTime, QVariant(value));
    m_value = QVariant(double(value));
    m_dataType = TDataSetEnums::ftDateTime;
    m_bound = true;
}

void TParam::Clear()
{
    m_value = QVariant();
}

QString TParam::AsString() const
{
    if (m_value.isNull())
        return QString();
    if ((m_dataType == TDataSetEnums::ftDateTime || m_dataType == TDataSetEnums::ftDate)
        && m_value.metaType().id() == QMetaType::Double)
        return DateToStr(m_value.toDouble());
    return m_value.toString();
}

TDateTime TParam::AsDateTime() const
{
    switch (m_value.metaType().id()) {
    case QMetaType::QString:
        return StrToDate(m_value.toString()).value_or(0.0);
    case QMetaType::QDate:
        return QDateToDateTime(m_value.toDate()).value_or(0.0);
    case QMetaType::QDateTime:
        return QDateTimeToDateTime(m_value.toDateTime()).value_or(0.0);
    default:
        return m_value.toDouble();
    }
}

// --- SqlParamScanner ---------------------------------------------------------------------------

QList<SqlParamRef> SqlParamScanner::scan(const QString &sql)
{
    QList<SqlParamRef> refs;
    SqlLexer lexer(sql);
    for (SqlPiece piece; lexer.next(piece);) {
        if (piece.kind == SqlPiece::Kind::Parameter)
            refs.append({ sql.mid(piece.from + 1, piece.to - piece.from - 1), piece.from, piece.to - piece.from });
    }
    return refs;
}

QString SqlParamScanner::toPositional(const QString &sql, Placeholders style, QStringList *names)
{
    const QList<SqlParamRef> refs = scan(sql);
    if (names)
        names->clear();
    QString out;
    out.reserve(sql.size() + refs.size() * 2);
    qsizetype from = 0;
    int number = 0;
    for (const SqlParamRef &ref : refs) {
        out += QStringView(sql).sliced(from, ref.offset - from);
        if (style == Placeholders::Numbered)
            out += QLatin1Char('$') + QString::number(++number);
        else
            out += QLatin1Char('?');
        from = ref.offset + ref.length;
        if (names)
            names->append(ref.name);
    }
    out += QStringView(sql).sliced(from);
    return out;
}

// --- ReversedOrderBy ----------------------------------------------------------------------------

QString ReversedOrderBy(const QString &sql)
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
    SqlLexer lexer(sql);
    for (SqlPiece piece; lexer.next(piece);) {
        // A text that ends inside a quote or a comment has no end to read from.
        if (piece.open)
            return {};
        if (piece.kind == SqlPiece::Kind::Space || piece.kind == SqlPiece::Kind::Comment)
            continue;
        int tokenDepth = depth;
        if (piece.kind == SqlPiece::Kind::Other) {
            const QChar c = sql.at(piece.from);
            if (c == u'(')
                ++depth;
            else if (c == u')')
                tokenDepth = --depth;
        }
        if (depth < 0)
            return {};
        tokens.push_back({ piece.from, piece.to, tokenDepth, piece.kind == SqlPiece::Kind::Word });
    }
    if (depth != 0)
        return {};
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
        for (const char *stop : { "LIMIT", "OFFSET", "FETCH", "FOR", "USING" }) {
            if (is(t, QLatin1StringView(stop)))
                return {};
        }
    }

    QStringList terms;
    size_t first = order + 2;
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
        if (last - first >= 3 && is(last - 2, QLatin1StringView("NULLS"))) {
            if (is(last - 1, QLatin1StringView("FIRST")))
                nulls = QStringLiteral(" NULLS LAST");
            else if (is(last - 1, QLatin1StringView("LAST")))
                nulls = QStringLiteral(" NULLS FIRST");
            else
                return {};
            last -= 2;
        }
        QString direction = QStringLiteral(" DESC");
        if (last - first >= 2 && (is(last - 1, QLatin1StringView("ASC")) || is(last - 1, QLatin1StringView("DESC")))) {
            if (is(last - 1, QLatin1StringView("DESC")))
                direction = QStringLiteral(" ASC");
            --last;
        }
        terms << sql.mid(tokens[first].from, tokens[last - 1].to - tokens[first].from) + direction + nulls;
        first = t + 1;
    }
    return sql.left(tokens[order].from) + QStringLiteral("ORDER BY ") + terms.join(QStringLiteral(", "));
}

// --- TParams -----------------------------------------------------------------------------------

TParams::TParams(QObject *parent)
    : TCollection(parent)
{
}

TParams::~TParams()
{
    Clear();
}

void TParams::Clear()
{
    const QList<TParam *> items = std::exchange(m_items, {});
    qDeleteAll(items);
}

TParam *TParams::CreateParam(TFieldType type, const QString &name, TParamType paramType)
{
    auto *param = new TParam(this);
    param->SetName(name);
    param->SetDataType(type);
    param->SetParamType(paramType);
    m_items.append(param);
    return param;
}

TParam *TParams::FindParam(const QString &name) const
{
    for (TParam *param : m_items) {
        if (param->Name().compare(name, Qt::CaseInsensitive) == 0)
            return param;
    }
    return nullptr;
}

TParam *TParams::ParamByName(const QString &name) const
{
    if (TParam *param = FindParam(name))
        return param;
    throw EDatabaseError(tr("Parameter '%1' not found.").arg(name));
}

void TParams::ParseSQL(const QString &sql)
{
    QList<TParam *> kept;
    for (const SqlParamRef &ref : SqlParamScanner::scan(sql)) {
        bool seen = false;
        for (TParam *p : std::as_const(kept))
            seen = seen || p->Name().compare(ref.name, Qt::CaseInsensitive) == 0;
        if (seen)
            continue;
        TParam *param = FindParam(ref.name);
        if (param) {
            m_items.removeOne(param);
        } else {
            param = new TParam(this);
            param->SetName(ref.name);
        }
        kept.append(param);
    }
    // Declarations the text no longer uses go; the others keep type, direction and value.
    const QList<TParam *> unused = std::exchange(m_items, kept);
    qDeleteAll(unused);
}

// --- TField ------------------------------------------------------------------------------------

TField::TField(QObject *owner)
    : TComponent(owner)
{
}

QVariant TField::Value() const
{
    return m_dataSet ? m_dataSet->CurrentValue(m_fieldName) : QVariant();
}

// --- TDataSet ----------------------------------------------------------------------------------

TDataSet::TDataSet(QObject *owner)
    : TComponent(owner)
{
}

void TDataSet::SetActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

void TDataSet::Open()
{
    if (m_active)
        return;
    DoOpen();
    m_active = true;
    m_recNo = -1;
    First();
    Q_EMIT activeChanged(true);
}

void TDataSet::Close()
{
    if (!m_active)
        return;
    m_active = false;
    m_recNo = -1;
    DoClose();
    Q_EMIT activeChanged(false);
}

// A row past the last fetched one fetches more first; past the last row there is no current
// row and Eof holds.
void TDataSet::SetRecNo(int row)
{
    if (!m_active || row < 0) {
        m_recNo = -1;
        return;
    }
    while (row >= RowCountFetched() && FetchMore()) { }
    const int fetched = RowCountFetched();
    m_recNo = fetched == 0 ? -1 : std::min(row, fetched);
}

void TDataSet::First()
{
    SetRecNo(0);
}

void TDataSet::Next()
{
    if (!Eof())
        SetRecNo(m_recNo + 1);
}

bool TDataSet::Eof() const
{
    return !m_active || m_recNo < 0 || m_recNo >= RowCountFetched();
}

TField *TDataSet::FindField(const QString &name) const
{
    for (TField *field : m_fields) {
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field;
    }
    return nullptr;
}

TField *TDataSet::FieldByName(const QString &name) const
{
    if (TField *field = FindField(name))
        return field;
    const QString owner = objectName().isEmpty() && parent() ? parent()->objectName() : objectName();
    if (owner.isEmpty())
        throw EDatabaseError(tr("Field '%1' not found.").arg(name));
    throw EDatabaseError(tr("%1: field '%2' not found.").arg(owner, name));
}

void TDataSet::AddField(TField *field)
{
    if (!field || m_fields.contains(field))
        return;
    m_fields.append(field);
    field->SetDataSet(this);
    connect(field, &QObject::destroyed, this, [this, field] { m_fields.removeAll(field); });
}

void TDataSet::RemoveField(TField *field)
{
    if (!field || !m_fields.removeAll(field))
        return;
    disconnect(field, &QObject::destroyed, this, nullptr);
    if (field->DataSet() == this)
        field->SetDataSet(nullptr);
}

// --- TDataSource -------------------------------------------------------------------------------

TDataSource::TDataSource(QObject *owner)
    : TComponent(owner)
{
}

} // namespace vcl
