/*
 * Runs the scanner for SQL parameters, the binding of their values, the parameter and data set
 * classes, and the key list parser against fixed inputs, with no database behind them.
 * Table-driven tests come in pairs: the slot ending in _data fills rows, and the slot of the same
 * name runs once per row and fetches the columns by name. SQL texts go through bindNames, which
 * gives each parameter its own name as value, so the bound values show which parameter landed at
 * which placeholder. Cursor tests use an in-memory data set that hands out its rows in batches.
 */
#include "Expect.h"
#include "vcl/data/Db.h"
#include "vcl/data/ParamBinding.h"
#include "vcl/data/SelectionText.h"
#include "vcl/kernel/SysUtils.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QStandardItemModel>
#include <QTest>
#include <limits>

using namespace vcl;

namespace {

// A data set over fixed rows, fetched two at a time, to drive the cursor and the fields.
class RowsDataSet : public TDataSet
{
public:
    // Each row needs a value for every column, in column order, because CurrentValue indexes a row
    // with the column's position.
    RowsDataSet(QStringList columns, QList<QVariantList> rows)
        : m_columns(std::move(columns))
        , m_rows(std::move(rows))
    {
    }
    // Answers for the rows given to the constructor, whether or not the set is open or has fetched
    // them.
    bool IsEmpty() const override { return m_rows.isEmpty(); }
    // The model stays empty; the rows are reached through CurrentValue.
    QAbstractItemModel *Model() override { return &m_model; }
    QVariant CurrentValue(const QString &column) const override
    {
        int c = -1;
        // Names match without regard to case, so a field named CDFILIAL reads the column cdfilial.
        // The loop runs to the end, so of two equal names the last one wins.
        for (int i = 0; i < m_columns.size(); ++i) {
            if (m_columns.at(i).compare(column, Qt::CaseInsensitive) == 0)
                c = i;
        }
        // The limit is the rows fetched so far, not the rows that exist: a cursor ahead of the
        // fetching, or at -1 in a closed or empty set, reads an invalid value instead of a row.
        if (RecNo() < 0 || RecNo() >= m_fetched || c < 0)
            return {};
        return m_rows.at(RecNo()).at(c);
    }
    // Counts the runs of DoOpen, so that a test can tell whether a second Open reached the engine.
    int opens = 0;
    int m_fetched = 0;

protected:
    // Opening fetches nothing by itself; rows arrive through FetchMore, from the first one again
    // after each opening.
    void DoOpen() override
    {
        ++opens;
        m_fetched = 0;
    }
    void DoClose() override { m_fetched = 0; }
    int RowCountFetched() const override { return m_fetched; }
    // Returns false once nothing is left, which is how the end of the rows becomes known. Three
    // rows arrive as 2, then 1, then false.
    bool FetchMore() override
    {
        if (m_fetched >= m_rows.size())
            return false;
        // The cap matters for an odd number of rows: with 3 rows and 2 fetched, the count becomes
        // 3, not 4.
        m_fetched = std::min(int(m_rows.size()), m_fetched + 2);
        return true;
    }

private:
    QStringList m_columns;
    QList<QVariantList> m_rows;
    QStandardItemModel m_model;
};

// The placeholders and list subselects of a test engine, in a dialect it is given.
class TestSyntax : public SqlSyntax
{
public:
    // With numbered set, placeholder 2 is written $2; otherwise each placeholder is a bare
    // question mark. A dialect left out is the default SqlDialect, which the tests below treat as
    // PostgreSQL's reading.
    explicit TestSyntax(bool numbered, SqlDialect dialect = {})
        : m_numbered(numbered)
        , m_dialect(dialect)
    {
    }
    SqlDialect dialect() const override { return m_dialect; }
    QString placeholder(int n) const override
    {
        return m_numbered ? QStringLiteral("$%1").arg(n) : QStringLiteral("?");
    }
    QString listSubselect(int n) const override { return QStringLiteral("LIST(%1)").arg(placeholder(n)); }

private:
    bool m_numbered;
    SqlDialect m_dialect;
};

// SQLite's reading of a text, as its engine gives it.
constexpr SqlDialect sqliteDialect {
    .nestedComments = false, .escapeStrings = false, .dollarQuotes = false, .bracketNames = true, .backtickNames = true
};

// The text bound with each parameter holding its own name, upper-cased.
BoundStatement bindNames(const QString &sql, const SqlSyntax &syntax)
{
    // A name used twice is one parameter but is bound once per use. Upper-casing the value makes
    // :X and :x both give "X", whichever spelling the parameter kept.
    TParams params;
    params.ParseSQL(sql);
    for (int i = 0; i < params.Count(); ++i)
        params.Items(i)->SetAsString(params.Items(i)->Name().toUpper());
    return BindStatement(sql, params, syntax);
}

// Brings the names a row lists as written, such as "x", to the form that bindNames binds.
QStringList upper(const QStringList &names)
{
    QStringList out;
    for (const QString &name : names)
        out << name.toUpper();
    return out;
}

// Turns bound values into texts, so that a failed comparison can be read as a list of names.
QStringList texts(const QVariantList &values)
{
    QStringList out;
    for (const QVariant &v : values)
        out << v.toString();
    return out;
}

} // namespace

// Qt Test calls the private slots in the order they are declared. Each test builds its own
// objects, so none depends on one that ran before.
class TestDb : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void scanner_data();
    void scanner();
    void numberedPlaceholders();
    void dialects_data();
    void dialects();
    void writes_data();
    void writes();
    void clearMakesNull();
    void dateWritesRefuseNoDayCount_data();
    void dateWritesRefuseNoDayCount();
    void calendarValuesReadAsDayCounts();
    void paramsParseKeepsDeclarations();
    void paramByNameNamesTheParameter();
    void dataSetCursorAndFields();
    void selectionText_data();
    void selectionText();
};

void TestDb::scanner_data()
{
    // The names are listed one per use, in the order of the text and in its spelling. The last
    // column is the whole statement after binding, which also shows that the text around the
    // parameters is unchanged.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("positional");

    QTest::newRow("one") << "WHERE CDFILIAL = :P_CDFILIAL" << QStringList { "P_CDFILIAL" } << "WHERE CDFILIAL = ?";
    // Two parameters, three placeholders and three values: X, Y and X again.
    QTest::newRow("repeated name listed twice")
        << "A = :X OR B = :Y OR C = :x" << QStringList { "X", "Y", "x" } << "A = ? OR B = ? OR C = ?";
    QTest::newRow("digits and underscore") << "(:_a1,:B_2)" << QStringList { "_a1", "B_2" } << "(?,?)";
    // A colon before a digit is plain text, so :1 reaches the engine as it stands.
    QTest::newRow("name cannot start with a digit") << "X = :1 AND Y = :P" << QStringList { "P" } << "X = :1 AND Y = ?";
    QTest::newRow("string literal") << "'a :NOT' || :YES" << QStringList { "YES" } << "'a :NOT' || ?";
    QTest::newRow("doubled quote inside literal")
        << "'it''s :NOT' = :YES" << QStringList { "YES" } << "'it''s :NOT' = ?";
    // With no closing quote the literal runs to the end of the text, and :B stays inside it.
    QTest::newRow("unterminated literal swallows the rest") << ":A 'x :B" << QStringList { "A" } << "? 'x :B";
    QTest::newRow("quoted name") << "SELECT \"a:NOT\" FROM T WHERE X = :YES" << QStringList { "YES" }
                                 << "SELECT \"a:NOT\" FROM T WHERE X = ?";
    QTest::newRow("line comment") << "X = :A -- :NOT\nAND Y = :B" << QStringList { "A", "B" }
                                  << "X = ? -- :NOT\nAND Y = ?";
    QTest::newRow("block comment") << "X = /* :NOT\n :NOT2 */ :A" << QStringList { "A" } << "X = /* :NOT\n :NOT2 */ ?";
    QTest::newRow("unterminated block comment") << ":A /* :B" << QStringList { "A" } << "? /* :B";
    // The second colon of a cast must not start a parameter: neither :text nor :int is one, while
    // the :A between them is.
    QTest::newRow("cast") << "X::text = :A::int" << QStringList { "A" } << "X::text = ?::int";
    QTest::newRow("lone colon") << "X : Y = :" << QStringList {} << "X : Y = :";
    QTest::newRow("accented letters") << "X = :P_AÇÃO" << QStringList { "P_AÇÃO" } << "X = ?";
    QTest::newRow("none") << "SELECT 1" << QStringList {} << "SELECT 1";

    // PostgreSQL's other quotings.
    QTest::newRow("dollar quote") << "SELECT $$it's :NOT$$ || :YES" << QStringList { "YES" }
                                  << "SELECT $$it's :NOT$$ || ?";
    QTest::newRow("tagged dollar quote holds other dollars")
        << "$fn$ a $$ :NOT $x$ ' $fn$ = :YES" << QStringList { "YES" } << "$fn$ a $$ :NOT $x$ ' $fn$ = ?";
    // $a$ does not close a quote opened by $A$, so :NOT2 is still inside.
    QTest::newRow("dollar tags are case-sensitive")
        << "$A$ :NOT $a$ :NOT2 $A$ :YES" << QStringList { "YES" } << "$A$ :NOT $a$ :NOT2 $A$ ?";
    QTest::newRow("unterminated dollar quote swallows the rest") << ":A $$ :B" << QStringList { "A" } << "? $$ :B";
    // A tag cannot start with a digit. If $1 opened a quote, the :P after it would be lost.
    QTest::newRow("positional dollar is no quote")
        << "X = $1 AND Y = :P AND Z = $2" << QStringList { "P" } << "X = $1 AND Y = ? AND Z = $2";
    // A dollar that follows a letter belongs to the name. Read as an opening tag, the $b$ in a$b$
    // would hide both parameters.
    QTest::newRow("dollars inside names are no quote")
        << "SELECT a$b$, :P, c$$ FROM T WHERE X = :Q" << QStringList { "P", "Q" }
        << "SELECT a$b$, ?, c$$ FROM T WHERE X = ?";
    // The SQL itself holds one backslash here. It escapes the quote after it, so the literal goes
    // on past :NOT.
    QTest::newRow("escape string") << "E'it\\'s :NOT' || :YES" << QStringList { "YES" } << "E'it\\'s :NOT' || ?";
    // Backslashes are consumed in pairs with what follows them. In the first literal the pair is
    // an escaped backslash and the next quote closes; in the second, an escaped backslash and an
    // escaped quote come before the closing one.
    QTest::newRow("escape string ending in an escaped backslash")
        << "e'\\\\' || :YES || e'\\\\\\'' || :Z" << QStringList { "YES", "Z" } << "e'\\\\' || ? || e'\\\\\\'' || ?";
    QTest::newRow("escape string with doubled quote")
        << "E'a''b :NOT' = :YES" << QStringList { "YES" } << "E'a''b :NOT' = ?";
    // Without the E prefix the backslash is an ordinary character, so the quote right after it
    // closes the literal and :YES is found.
    QTest::newRow("a backslash ends nothing in a plain literal")
        << "'C:\\' = :YES" << QStringList { "YES" } << "'C:\\' = ?";
    // The e is the end of the name nome and no prefix, so the literal is a plain one that ends at
    // the quote after the backslash.
    QTest::newRow("a name ending in e before a literal is no escape string")
        << "SELECT nome'\\' || :YES" << QStringList { "YES" } << "SELECT nome'\\' || ?";
    QTest::newRow("doubled quote inside quoted name")
        << "\"a\"\":NOT\" = :YES" << QStringList { "YES" } << "\"a\"\":NOT\" = ?";
    // The first close only brings the depth from 2 back to 1, so :NOT2 is still in the comment.
    QTest::newRow("nested block comment")
        << "/* a /* :NOT */ :NOT2 */ :YES" << QStringList { "YES" } << "/* a /* :NOT */ :NOT2 */ ?";
}

void TestDb::scanner()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, names);
    QFETCH(QString, positional);

    // Binding and the direct scan below both use the default dialect, so the two results describe
    // the same reading.
    const BoundStatement bound = bindNames(sql, TestSyntax(false));
    QCOMPARE(bound.statement, positional);
    QCOMPARE(texts(bound.values), upper(names));

    const QList<SqlParamRef> refs = SqlParamScanner::scan(sql);
    QCOMPARE(refs.size(), names.size());
    // The offset points at the colon and the length includes it: in "A = :X" the parameter is at
    // offset 4 with length 2. Replacing that range removes the whole parameter.
    for (const SqlParamRef &ref : refs)
        QCOMPARE(sql.mid(ref.offset, ref.length), QLatin1Char(':') + ref.name);
}

// PostgreSQL's placeholders count the parameters in the order they stand, one per use.
void TestDb::numberedPlaceholders()
{
    const QString sql = QStringLiteral("A = :X OR B = '$1 :Y' OR C = :x OR D = $$:Z$$ OR E = :Y");
    const BoundStatement bound = bindNames(sql, TestSyntax(true));
    // The $1 inside the literal neither changes nor counts, and neither does :Z in the dollar
    // quote, so the three real uses get 1, 2 and 3.
    QCOMPARE(bound.statement, QStringLiteral("A = $1 OR B = '$1 :Y' OR C = $2 OR D = $$:Z$$ OR E = $3"));
    QCOMPARE(texts(bound.values), (QStringList { "X", "X", "Y" }));
}

// One text, each engine's reading: the parameters, the comments a driver must not see, and the
// word a statement begins with, all from the same pieces.
void TestDb::dialects_data()
{
    // Each text appears twice, once per dialect. In the blanked column a comment is replaced by as
    // many spaces as it had characters, and line breaks stay, so offsets into the original text
    // still hold. The last column is empty where the statement does not begin with a word.
    QTest::addColumn<bool>("sqlite");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("blanked");
    QTest::addColumn<QString>("first");

    const QString nested = QStringLiteral("/* a /* :B */ :C */ SELECT :D");
    // The whole comment is 19 characters long. With the space after it, that makes 20 blanks
    // before SELECT.
    QTest::newRow("postgresql: comments nest")
        << false << nested << QStringList { "D" } << "                    SELECT :D"
        << "SELECT";
    // The comment ends after 13 characters, so :C becomes a parameter. The first thing left is a
    // colon, hence no first word.
    QTest::newRow("sqlite: the first close ends a comment")
        << true << nested << QStringList { "C", "D" } << "              :C */ SELECT :D"
        << "";
    const QString bracket = QStringLiteral("SELECT [x--y] = :P -- :Q\nFROM T");
    // The two dashes inside the brackets start a comment that runs to the line break, taking :P
    // and :Q with it.
    QTest::newRow("postgresql: a bracket quotes nothing")
        << false << bracket << QStringList {} << "SELECT [x               \nFROM T"
        << "SELECT";
    QTest::newRow("sqlite: a bracketed name")
        << true << bracket << QStringList { "P" } << "SELECT [x--y] = :P      \nFROM T"
        << "SELECT";
    const QString backtick = QStringLiteral("-- note\n`a:b` = :P");
    // The colon inside the backticks starts a parameter named b. The text left after the comment
    // begins with a backtick, so both dialects report no first word.
    QTest::newRow("postgresql: a backtick quotes nothing")
        << false << backtick << QStringList { "b", "P" } << "       \n`a:b` = :P"
        << "";
    QTest::newRow("sqlite: a backticked name") << true << backtick << QStringList { "P" } << "       \n`a:b` = :P"
                                               << "";
    const QString dollars = QStringLiteral("/**/ update T SET A = $$:X$$ || :Y");
    // The word comes back in the case it was written in, even after a comment that holds nothing.
    QTest::newRow("postgresql: a dollar quote")
        << false << dollars << QStringList { "Y" } << "     update T SET A = $$:X$$ || :Y"
        << "update";
    QTest::newRow("sqlite: dollars are no quote")
        << true << dollars << QStringList { "X", "Y" } << "     update T SET A = $$:X$$ || :Y"
        << "update";
}

void TestDb::dialects()
{
    QFETCH(bool, sqlite);
    QFETCH(QString, sql);
    QFETCH(QStringList, names);
    QFETCH(QString, blanked);
    QFETCH(QString, first);
    const SqlDialect dialect = sqlite ? sqliteDialect : SqlDialect {};

    QStringList found;
    for (const SqlParamRef &ref : SqlParamScanner::scan(sql, dialect))
        found << ref.name;
    QCOMPARE(found, names);
    QCOMPARE(BlankComments(sql, dialect), blanked);
    // Starting from -1 lets the last check tell a position that was never set. That case compares
    // as an empty text, so it passes only for rows that expect no first word; otherwise the
    // position must lead to the word in the original text.
    qsizetype at = -1;
    QCOMPARE(FirstWord(sql, dialect, &at), first);
    QCOMPARE(at < 0 ? QString() : sql.mid(at, first.size()), first);
}

// The setter a row of the writes test calls; the table carries it as an int.
enum class Write { Text, Value, Date };

// Both type columns hold TFieldType numbers: the one the parameter is created with and the one it
// must have after the write.
void TestDb::writes_data()
{
    QTest::addColumn<int>("declared");
    QTest::addColumn<int>("write");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");

    const auto T = int(Write::Text), V = int(Write::Value), D = int(Write::Date);
    QTest::newRow("text on undeclared") << int(TDataSetEnums::ftUnknown) << T << QVariant("001")
                                        << int(TDataSetEnums::ftString) << QVariant("001");
    // A text write sets the type to string whatever was declared, unlike a variant write, which
    // respects a declaration.
    QTest::newRow("text replaces a declared type")
        << int(TDataSetEnums::ftInteger) << T << QVariant("T") << int(TDataSetEnums::ftString) << QVariant("T");
    // A null QString goes in and a text that is empty but not null must come out, or the engine
    // would be given NULL.
    QTest::newRow("empty text stays a text") << int(TDataSetEnums::ftUnknown) << T << QVariant(QString())
                                             << int(TDataSetEnums::ftString) << QVariant(QString(""));
    QTest::newRow("value text on undeclared")
        << int(TDataSetEnums::ftUnknown) << V << QVariant("T") << int(TDataSetEnums::ftString) << QVariant("T");
    // The declared type stays integer, and the value stays the text "12" without being converted.
    QTest::newRow("value keeps a declared type")
        << int(TDataSetEnums::ftInteger) << V << QVariant("12") << int(TDataSetEnums::ftInteger) << QVariant("12");
    QTest::newRow("value empty text is not null") << int(TDataSetEnums::ftUnknown) << V << QVariant(QString())
                                                  << int(TDataSetEnums::ftString) << QVariant(QString(""));
    QTest::newRow("value int") << int(TDataSetEnums::ftUnknown) << V << QVariant(7) << int(TDataSetEnums::ftInteger)
                               << QVariant(7);
    QTest::newRow("value double") << int(TDataSetEnums::ftUnknown) << V << QVariant(1.5) << int(TDataSetEnums::ftFloat)
                                  << QVariant(1.5);
    QTest::newRow("value bool") << int(TDataSetEnums::ftUnknown) << V << QVariant(true) << int(TDataSetEnums::ftBoolean)
                                << QVariant(true);
    // The QDate is kept as it is and not turned into a day count; only the type says date and
    // time.
    QTest::newRow("value date") << int(TDataSetEnums::ftUnknown) << V << QVariant(QDate(2024, 3, 1))
                                << int(TDataSetEnums::ftDateTime) << QVariant(QDate(2024, 3, 1));
    QTest::newRow("date on undeclared") << int(TDataSetEnums::ftUnknown) << D << QVariant(45000.0)
                                        << int(TDataSetEnums::ftDateTime) << QVariant(45000.0);
    // Zero is the day count of 30/12/1899, so it must not be taken for an absent value.
    QTest::newRow("date zero is a date, not a null")
        << int(TDataSetEnums::ftString) << D << QVariant(0.0) << int(TDataSetEnums::ftDateTime) << QVariant(0.0);
    QTest::newRow("date before 1899") << int(TDataSetEnums::ftDate) << D << QVariant(-3.0)
                                      << int(TDataSetEnums::ftDateTime) << QVariant(-3.0);
}

void TestDb::writes()
{
    QFETCH(int, declared);
    QFETCH(int, write);
    QFETCH(QVariant, input);
    QFETCH(int, type);
    QFETCH(QVariant, value);

    TParams params;
    TParam *p = params.CreateParam(TFieldType(declared), QStringLiteral("P"), TDataSetEnums::ptUnknown);
    // Creating a parameter, even with a type, does not make it bound; the write below does.
    QVERIFY(!p->Bound());
    switch (Write(write)) {
    case Write::Text:
        p->SetAsString(input.toString());
        break;
    case Write::Value:
        p->SetAsVariant(input);
        break;
    case Write::Date:
        p->SetAsDateTime(input.toDouble());
        break;
    }
    QCOMPARE(int(p->DataType()), type);
    QCOMPARE(p->Value(), value);
    // Variants of different numeric types can compare equal, 7 and 7.0 for instance, so the stored
    // type is checked separately.
    QCOMPARE(p->Value().metaType(), value.metaType());
    QVERIFY(p->Bound());
    QVERIFY(!p->IsNull());
    // QString's comparison treats null and empty as equal, so the checks above would let a null
    // text through.
    if (value.metaType().id() == QMetaType::QString)
        QVERIFY(!p->Value().toString().isNull());
}

// A cleared parameter reads as an empty text and can be written again. The day 31 makes a swap of
// day and month show in the result.
void TestDb::clearMakesNull()
{
    TParam p;
    p.SetAsString(QStringLiteral("x"));
    p.Clear();
    QVERIFY(p.IsNull());
    QCOMPARE(p.AsString(), QString());
    p.SetAsDateTime(EncodeDate(2024, 1, 31).value());
    QCOMPARE(p.AsString(), QStringLiteral("31/01/2024"));
}

// Says when the type is given relative to the value. The last case declares no type beforehand and
// relies on the date setter.
enum class Order { ValueThenType, TypeThenValue, DateWrite };

// Covers numbers far out of range, values that are not finite and the first day past each bound.
// The rows that give the type first must fail on the value; those that give it last must fail on
// the type.
void TestDb::dateWritesRefuseNoDayCount_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("declared");
    QTest::addColumn<QVariant>("input");
    const auto VT = int(Order::ValueThenType), TV = int(Order::TypeThenValue), D = int(Order::DateWrite);
    const int dateTime = int(TDataSetEnums::ftDateTime), date = int(TDataSetEnums::ftDate),
              time = int(TDataSetEnums::ftTime);
    QTest::newRow("1e300, then the type") << VT << dateTime << QVariant(1e300);
    QTest::newRow("-2^63, then the type") << VT << date << QVariant(std::numeric_limits<qlonglong>::min());
    QTest::newRow("type, then 1e300") << TV << dateTime << QVariant(1e300);
    QTest::newRow("type, then -2^63") << TV << date << QVariant(std::numeric_limits<qlonglong>::min());
    QTest::newRow("type, then NaN") << TV << time << QVariant(std::numeric_limits<double>::quiet_NaN());
    QTest::newRow("type, then infinity") << TV << dateTime << QVariant(std::numeric_limits<double>::infinity());
    // EndDateTime is the first day after 31/12/9999, so it is already out of range.
    QTest::newRow("type, then year 10000") << TV << date << QVariant(int(EndDateTime));
    QTest::newRow("date write of NaN") << D << int(TDataSetEnums::ftUnknown)
                                       << QVariant(std::numeric_limits<double>::quiet_NaN());
    // One day before the lowest bound, 01/01/0001.
    QTest::newRow("date write of year 0") << D << int(TDataSetEnums::ftUnknown) << QVariant(MinDateTime - 1);
}

// A number that no calendar date has is refused with the parameter's name, whichever order a
// definition writes type and value in, and the parameter keeps what it held.
void TestDb::dateWritesRefuseNoDayCount()
{
    QFETCH(int, order);
    QFETCH(int, declared);
    QFETCH(QVariant, input);

    TParams params;
    TParam *p = params.CreateParam(TDataSetEnums::ftUnknown, QStringLiteral("P_DT"), TDataSetEnums::ptInput);
    // The type is set outside the guarded call, so an error from this step cannot pass for the
    // expected one.
    if (Order(order) == Order::TypeThenValue)
        p->SetDataType(TFieldType(declared));
    // Taken before the failing write, to show afterwards that a refused value did not change the
    // type either.
    const TFieldType typeBefore = p->DataType();
    // When the value comes first it is an ordinary number and is accepted; only giving it a date
    // type makes it wrong. The checks after the call confirm this, as the number is still there.
    const auto error = expectThrow<EConvertError>([&] {
        switch (Order(order)) {
        case Order::ValueThenType:
            p->SetAsVariant(input);
            p->SetDataType(TFieldType(declared));
            break;
        case Order::TypeThenValue:
            p->SetAsVariant(input);
            break;
        case Order::DateWrite:
            p->SetAsDateTime(input.toDouble());
            break;
        }
    });
    QVERIFY2(error, "no error raised");
    // The message has to name the parameter and the last date allowed, so that a user can find the
    // value at fault.
    QVERIFY2(
        error->contains(QStringLiteral("P_DT")) && error->contains(QStringLiteral("31/12/9999")), qPrintable(*error));
    if (Order(order) == Order::ValueThenType) {
        // The number stays a number.
        QVERIFY(p->DataType() == TDataSetEnums::ftFloat || p->DataType() == TDataSetEnums::ftLargeint);
        QCOMPARE(p->Value(), input);
    } else {
        // No earlier value was written in these cases, so keeping what it held means being null
        // still.
        QCOMPARE(p->DataType(), typeBefore);
        QVERIFY(p->IsNull());
    }

    // The bounds themselves are dates.
    p->SetAsVariant(MinDateTime);
    // The rows for the date setter declare no type, so a date type is used for them; the number
    // written above is then read as a date for every row.
    p->SetDataType(TFieldType(declared == int(TDataSetEnums::ftUnknown) ? TDataSetEnums::ftDate : declared));
    QCOMPARE(DateToStr(p->AsDateTime()), QStringLiteral("01/01/0001"));
    // One millisecond before EndDateTime is the last moment accepted, which shows that the upper
    // bound itself is excluded.
    p->SetAsDateTime(EndDateTime - 1.0 / 86400000.0);
    QCOMPARE(DateToStr(p->AsDateTime()), QStringLiteral("31/12/9999"));
}

// A calendar value in a parameter reads as the day count of the same moment, before day 0 too.
void TestDb::calendarValuesReadAsDayCounts()
{
    TParam p;
    // The fraction counts forward from midnight even on negative days: 29/12/1899 is day -1, and
    // 06:00 adds 0.25, giving -0.75. In the same way 18:00 on day -2 gives -1.25.
    p.SetAsVariant(QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    QCOMPARE(p.AsDateTime(), -0.75);
    p.SetAsVariant(QDateTime(QDate(1899, 12, 28), QTime(18, 0)));
    QCOMPARE(p.AsDateTime(), -1.25);
    p.SetAsVariant(QDate(1899, 12, 29));
    QCOMPARE(p.AsDateTime(), -1.0);
    // A text is read as day, month and year, and gives the same day count as the QDate.
    p.SetAsVariant(QStringLiteral("29/12/1899"));
    QCOMPARE(p.AsDateTime(), -1.0);
    // The way back has to round down: -0.75 lies in day -1. Cutting off the fraction would give
    // day 0, which is 30/12/1899.
    p.SetAsDateTime(-0.75);
    QCOMPARE(p.AsString(), QStringLiteral("29/12/1899"));
}

void TestDb::paramsParseKeepsDeclarations()
{
    TParams params;
    TParam *declared
        = params.CreateParam(TDataSetEnums::ftString, QStringLiteral("P_CDFILIAL"), TDataSetEnums::ptInput);
    declared->SetAsString(QStringLiteral("0001"));
    params.CreateParam(TDataSetEnums::ftInteger, QStringLiteral("GONE"), TDataSetEnums::ptInput);

    // Parsing rebuilds the list in the order of first use. The repeated :NEW adds no second entry,
    // the other name matches its declaration despite its case, and GONE is dropped because it
    // appears only in a comment.
    params.ParseSQL(QStringLiteral("SELECT :NEW, :p_cdfilial, :NEW -- :GONE"));

    QCOMPARE(params.Count(), 2);
    QCOMPARE(params.Items(0)->Name(), QStringLiteral("NEW"));
    QCOMPARE(int(params.Items(0)->DataType()), int(TDataSetEnums::ftUnknown));
    // Compares pointers: the declared object itself is kept, with its type, direction and value,
    // so a pointer taken before the parse still works.
    QCOMPARE(params.Items(1), declared);
    QCOMPARE(int(declared->DataType()), int(TDataSetEnums::ftString));
    QCOMPARE(int(declared->ParamType()), int(TDataSetEnums::ptInput));
    QCOMPARE(declared->AsString(), QStringLiteral("0001"));
    QVERIFY(!params.FindParam(QStringLiteral("GONE")));
    QCOMPARE(params.FindParam(QStringLiteral("new")), params.Items(0));
}

// ParamByName finds a name in any case and raises an error for one it lacks, where FindParam
// returns null.
void TestDb::paramByNameNamesTheParameter()
{
    TParams params;
    params.CreateParam(TDataSetEnums::ftString, QStringLiteral("P_A"), TDataSetEnums::ptUnknown);
    QCOMPARE(params.ParamByName(QStringLiteral("p_a"))->Name(), QStringLiteral("P_A"));
    const auto error = expectThrow<EDatabaseError>([&] { params.ParamByName(QStringLiteral("P_MISSING")); });
    QVERIFY2(error, "a parameter never declared was found");
    QVERIFY2(error->contains(QStringLiteral("P_MISSING")), qPrintable(*error));
}

void TestDb::dataSetCursorAndFields()
{
    // Three rows against batches of two make the loop below cross a batch boundary. Only the first
    // column gets a field.
    RowsDataSet ds({ QStringLiteral("cdfilial"), QStringLiteral("nmfilial") },
        { { "0001", "Centro" }, { "0002", "Norte" }, { "0003", "Sul" } });
    auto *code = new TField(&ds);
    code->SetFieldName(QStringLiteral("CDFILIAL"));
    ds.AddField(code);
    QCOMPARE(code->DataSet(), &ds);

    // Before opening there is no current row: the set counts as at its end and the field reads as
    // null.
    QVERIFY(ds.Eof());
    QVERIFY(code->IsNull());
    ds.Open();
    // Opening an active set does nothing, or the count below would be 2.
    ds.Open();
    QCOMPARE(ds.opens, 1);
    QVERIFY(ds.Active());
    QCOMPARE(ds.RecNo(), 0);
    QStringList seen;
    // On the second row everything fetched has been used, so Next has to fetch again before Eof
    // can be true. Without that the third row would be missed.
    for (; !ds.Eof(); ds.Next())
        seen << ds.FieldByName(QStringLiteral("cdfilial"))->AsString();
    QCOMPARE(seen, (QStringList { "0001", "0002", "0003" }));
    // Moving on at the end changes nothing, and First must still find its way back to the first
    // row.
    ds.Next();
    QVERIFY(ds.Eof());
    ds.First();
    QCOMPARE(code->AsString(), QStringLiteral("0001"));

    // The column is in the rows, but the lookup goes through the added fields, and none was added
    // for it.
    const auto error = expectThrow<EDatabaseError>([&] { ds.FieldByName(QStringLiteral("NMFILIAL")); });
    QVERIFY2(error, "a field the rows lack was found");
    QVERIFY2(error->contains(QStringLiteral("NMFILIAL")), qPrintable(*error));
    ds.Close();
    QVERIFY(!ds.Active());
    QVERIFY(ds.Eof());
    QCOMPARE(ds.RecNo(), -1);

    // A destroyed field takes itself off the data set's list; otherwise the set would keep a
    // pointer to freed memory.
    delete code;
    QVERIFY(ds.Fields().isEmpty());

    // Opening a set without rows leaves the cursor at -1, not at a row 0 that does not exist.
    RowsDataSet empty({ QStringLiteral("x") }, {});
    empty.Open();
    QVERIFY(empty.Eof());
    QCOMPARE(empty.RecNo(), -1);
}

// Texts that end where a key or a quote must still come are refused, never read past their end
// (a build with assertions stops on such a read).
void TestDb::selectionText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("empty") << QString() << true << QStringList();
    QTest::newRow("blanks only") << QStringLiteral("  ") << true << QStringList();
    QTest::newRow("two keys, blanks between")
        << QStringLiteral(" '001' , '017' ") << true << QStringList { QStringLiteral("001"), QStringLiteral("017") };
    // Inside a key two quotes stand for one. After D the first two of the three quotes give an
    // apostrophe and the third closes the key.
    QTest::newRow("doubled quote ends a key")
        << QStringLiteral("'D''','X'") << true << QStringList { QStringLiteral("D'"), QStringLiteral("X") };
    // One key that is empty, unlike the empty text above, which is valid but holds no key.
    QTest::newRow("empty key") << QStringLiteral("''") << true << QStringList { QString() };
    QTest::newRow("trailing comma") << QStringLiteral("'001',") << false << QStringList();
    QTest::newRow("trailing comma and blanks") << QStringLiteral("'001', ") << false << QStringList();
    QTest::newRow("comma alone") << QStringLiteral(",") << false << QStringList();
    QTest::newRow("quote alone") << QStringLiteral("'") << false << QStringList();
    // The two quotes after the a form one apostrophe, so no closing quote is left.
    QTest::newRow("ends inside a doubled quote") << QStringLiteral("'a''") << false << QStringList();
    QTest::newRow("unquoted") << QStringLiteral("001") << false << QStringList();
}

void TestDb::selectionText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QStringList, keys);
    const std::optional<QStringList> parsed = ParseKeys(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid) {
        QCOMPARE(*parsed, keys);
        // Joining must double the quotes inside a key, or D' would not survive being parsed again.
        // The spacing of the input is not kept, so the keys are compared and not the text.
        QCOMPARE(ParseKeys(JoinKeys(keys)), parsed);
    }
}

// A core application is enough, as no window is opened. The moc file is included below because the
// class with Q_OBJECT is declared in a source file.
QTEST_GUILESS_MAIN(TestDb)
#include "tst_db.moc"
