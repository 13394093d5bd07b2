/*
 * Fills a new or replaced SQLite or PostgreSQL database with made-up branches, clients, quotes and
 * quote items drawn from word lists in the program's resources. createDemoDatabase checks the
 * options, opens the connection and, in one transaction, drops old tables, creates the new ones,
 * runs Generator, then adds indexes and, on a server, foreign keys. Generator takes its random
 * values from one seeded Rng and hands rows to one Inserter per table, which holds them until a
 * batch is full. Rows must reach the database after the rows they refer to, so the filling order,
 * the links between Inserters and the closing flushes matter. An error on the way rolls the whole
 * transaction back; the statistics are gathered after the commit.
 */
#include "DemoDatabase.h"

#include "host/db/DBGeral.h"
#include "vcl/kernel/SysUtils.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <cmath>
#include <libpq-fe.h>

// Stands outside the namespaces because Q_INIT_RESOURCE declares a function that must be found in
// the global one. It has to run before a ":/demo/" path is opened.
static void initDemoResources()
{
    Q_INIT_RESOURCE(demo);
}

namespace demo {

namespace {

// splitmix64: the same numbers from the same seed on every platform and standard library.
class Rng
{
public:
    // The seed is the whole state: two generators given the same one return the same sequence of
    // numbers.
    explicit Rng(quint64 seed)
        : m_state(seed)
    {
    }
    // Moves the state on by a fixed step and returns a scrambled copy of it. The arithmetic wraps
    // modulo 2^64, which is defined for unsigned types, so the state must stay a quint64.
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A number from 0 to n - 1. For n of zero or less it returns 0 and draws nothing, so the
    // sequence does not move on. The remainder is taken unsigned, before the cast, so the result
    // cannot be negative.
    qint64 below(qint64 n) { return n <= 0 ? 0 : qint64(next() % quint64(n)); }
    // Both ends are included: between(1, 9) is 1 + below(9), so 1 to 9.
    qint64 between(qint64 lo, qint64 hi) { return lo + below(hi - lo + 1); }
    // chance(30) is true for the draws 0 to 29 out of 0 to 99; 0 is never true and 100 always is.
    bool chance(int percent) { return below(100) < percent; }
    // Returns a reference into the list, not a copy, so the list must outlive its use and stay
    // unchanged meanwhile. The list must not be empty: below(0) gives 0, which is no valid index
    // there.
    template <class List> const auto &pick(const List &list) { return list.at(below(list.size())); }

private:
    quint64 m_state;
};

// Reads one word list, an entry to a line, trimmed; blank lines and lines starting with '#' are
// skipped. The resources must be registered already. A missing list throws, but an empty one comes
// back as an empty list.
QStringList readList(const QString &name)
{
    QFile file(QStringLiteral(":/demo/data/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw vcl::EDatabaseError(
            QStringLiteral("A lista de dados '%1' da demonstração não foi encontrada.").arg(name));
    QStringList lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (!t.isEmpty() && !t.startsWith(QLatin1Char('#')))
            lines << t;
    }
    return lines;
}

// Pads with zeros on the left, so digits(7, 4) is "0007". A value longer than the width is not
// cut.
QString digits(qint64 value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Check digits of CPF and CNPJ: weighted sums modulo 11.
int checkDigit(const QString &number, const QList<int> &weights)
{
    // One weight to a digit from the left; the number needs at least as many digits as there are
    // weights. For 123456789 with the weights 10 down to 2 the sum is 210, the rest 1 and the
    // digit 0; with that 0 appended and the weights 11 down to 2 the sum is 255, the rest 2 and
    // the digit 9.
    int sum = 0;
    for (int i = 0; i < weights.size(); ++i)
        sum += number.at(i).digitValue() * weights.at(i);
    const int rest = sum % 11;
    return rest < 2 ? 0 : 11 - rest;
}

QString cpf(qint64 base)
{
    // The base must have at most nine digits, since the punctuation is placed by position. The
    // second check digit also covers the first, so the two lines cannot change places: 123456789
    // becomes 123.456.789-09.
    QString n = digits(base, 9);
    n += QString::number(checkDigit(n, { 10, 9, 8, 7, 6, 5, 4, 3, 2 }));
    n += QString::number(checkDigit(n, { 11, 10, 9, 8, 7, 6, 5, 4, 3, 2 }));
    return QStringLiteral("%1.%2.%3-%4").arg(n.mid(0, 3), n.mid(3, 3), n.mid(6, 3), n.mid(9, 2));
}

QString cnpj(qint64 base, int branch)
{
    // The eight digits of the company come first, then those of the branch. As in cpf, the second
    // check digit is worked out over the number with the first one already appended, hence its
    // longer list of weights.
    QString n = digits(base, 8) + digits(branch, 4);
    n += QString::number(checkDigit(n, { 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2 }));
    n += QString::number(checkDigit(n, { 6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2 }));
    return QStringLiteral("%1.%2.%3/%4-%5").arg(n.mid(0, 2), n.mid(2, 3), n.mid(5, 3), n.mid(8, 4), n.mid(12, 2));
}

QString fit(const QString &text, int size)
{
    // Cuts a text to its column's size. The trim comes after the cut, so a cut that falls just
    // behind a word leaves no space at the end; a text that fits is returned as it is.
    return text.size() <= size ? text : text.left(size).trimmed();
}

QString isoDate(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

double money(double value)
{
    // Rounds to whole cents, halves away from zero: 10.006 gives 1000.6, then 1001, then 10.01.
    return std::round(value * 100.0) / 100.0;
}

// PostgreSQL's connection under QtSql's, for COPY; none on another engine.
PGconn *serverHandle(const QSqlDatabase &db)
{
    // The driver's handle is a variant whose type name tells the engine; only the two spellings of
    // libpq's connection type are accepted. The variant holds the pointer itself, so constData()
    // is a pointer to that pointer. The connection still belongs to QtSql and must not be closed
    // here.
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

// A value in COPY's text form: \N for NULL; a backslash, tab, line break or carriage return in
// a text escaped.
void appendCopyValue(QByteArray &line, const QVariant &v)
{
    // Only a variant without a type, such as QVariant(), or one holding nullptr becomes NULL. A
    // null QString still has the text type and goes out as an empty text.
    switch (v.metaType().id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        line += "\\N";
        return;
    case QMetaType::Double:
        // The shortest digits that read back as the same double, with a decimal point whatever the
        // locale.
        line += QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        return;
    case QMetaType::Int:
    case QMetaType::LongLong:
        line += QByteArray::number(v.toLongLong());
        return;
    default:
        break;
    }
    // Going byte by byte cannot split a character: in UTF-8 the bytes of characters beyond ASCII
    // are all 0x80 or higher, so none of them equals a tab, a line break or a backslash.
    for (const char c : v.toString().toUtf8()) {
        switch (c) {
        case '\\':
            line += "\\\\";
            break;
        case '\t':
            line += "\\t";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        default:
            line += c;
        }
    }
}

// Inserts rows in batches: many to an INSERT on SQLite, a COPY each on PostgreSQL (a server
// parses a long INSERT of bound values much more slowly than it takes COPY's rows).
class Inserter
{
public:
    // On SQLite a statement takes up to 500 rows but no more than 30000 bound values: 16 columns
    // would allow 1875 rows, so 500 holds, while 100 columns would bring it down to 300. The
    // column list must not be empty, as it divides here.
    Inserter(host::TADOConnection *connection, const QString &table, const QStringList &columns)
        : m_connection(connection)
        , m_db(connection->Database())
        , m_server(serverHandle(m_db))
        , m_table(table)
        , m_columns(columns)
        , m_perStatement(m_server ? 5000 : std::max(1, std::min(500, 30000 / int(columns.size()))))
    {
    }
    // Rows still held are dropped here without being written; the owner must call flush() first.
    ~Inserter() = default;
    // Rows this table's keys refer to go in first.
    void after(Inserter *parent)
    {
        // The link is stored on both sides as plain pointers: add() and flush() of this table look
        // at the parent, and the parent's write() wakes its children. Both objects must live for
        // as long as either is used.
        m_parent = parent;
        parent->m_children << this;
    }

    void add(QVariantList row)
    {
        // The row is queued first, then the batch is tested. With batches of 500, the 500th client
        // goes out at once and leaves the parent empty, which releases the addresses waiting for
        // it; from client 501 on, addresses pile up again until the next client batch is written.
        m_rows << std::move(row);
        // Rows that refer to rows still held wait for them: they go out in whole batches after
        // those, and no short statement is compiled on the way.
        if (m_rows.size() >= m_perStatement && (!m_parent || m_parent->m_rows.isEmpty()))
            write(false);
    }

    // Everything still held, the rows this table refers to first.
    void flush()
    {
        // Goes up the chain of parents before writing its own rest. Flushing a table that holds
        // nothing writes nothing, so a parent flushed earlier may be flushed again through its
        // child.
        if (m_parent)
            m_parent->flush();
        write(true);
    }

private:
    // Writes the whole batches held, and with `all` the rest too; then what waited for them.
    void write(bool all)
    {
        // Batches are read from a moving offset and removed together afterwards, so the rows left
        // over are shifted only once.
        qsizetype at = 0;
        for (; m_rows.size() - at >= m_perStatement; at += m_perStatement)
            insert(at, m_perStatement);
        if (all && at < m_rows.size()) {
            insert(at, int(m_rows.size() - at));
            at = m_rows.size();
        }
        // While rows remain here, a child's rows may refer to one of them, so the children are
        // woken only when this list is empty.
        m_rows.remove(0, at);
        if (!m_rows.isEmpty())
            return;
        // A child with less than a full batch keeps its rows for later; write(false) also leaves
        // its remainder, which only flush() writes.
        for (Inserter *child : std::as_const(m_children)) {
            if (child->m_rows.size() >= child->m_perStatement)
                child->write(false);
        }
    }

    void insert(qsizetype from, int count)
    {
        if (m_server) {
            copy(from, count);
            return;
        }
        // The statement for a full batch is prepared once and reused with new values. A shorter
        // one, the remainder at a flush, has another number of placeholders and is prepared for
        // that count.
        QSqlQuery *query = count == m_perStatement ? &m_full : &m_partial;
        if (query == &m_partial || !m_fullPrepared) {
            *query = QSqlQuery(m_db);
            if (!query->prepare(statement(count)))
                m_connection->RaiseError(
                    QStringLiteral("Erro ao preparar a carga de %1").arg(m_table), query->lastError().text());
            if (query == &m_full)
                m_fullPrepared = true;
        }
        // The placeholders are positional, so values are bound row after row in the order of
        // m_columns, and a row must have exactly as many values as there are columns.
        for (qsizetype r = from; r < from + count; ++r) {
            for (const QVariant &v : std::as_const(m_rows.at(r)))
                query->addBindValue(v);
        }
        if (!query->exec())
            m_connection->RaiseError(QStringLiteral("Erro ao gravar em %1").arg(m_table), query->lastError().text());
    }

    void copy(qsizetype from, int count)
    {
        // The batch is built in memory as text: tabs between values, a line break after each row.
        // It travels on QtSql's own connection and so belongs to the transaction opened there.
        QByteArray data;
        for (qsizetype r = from; r < from + count; ++r) {
            const QVariantList &row = m_rows.at(r);
            for (qsizetype c = 0; c < row.size(); ++c) {
                if (c > 0)
                    data += '\t';
                appendCopyValue(data, row.at(c));
            }
            data += '\n';
        }
        const QByteArray command
            = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(m_table, m_columns.join(QLatin1Char(','))).toUtf8();
        // The names go into the command unquoted, so PostgreSQL folds them to lower case, as it
        // does for the unquoted names of the other statements.
        PGresult *start = PQexec(m_server, command.constData());
        const bool copying = PQresultStatus(start) == PGRES_COPY_IN;
        PQclear(start);
        // Each step is tried only if the one before it worked. The null pointer given to
        // PQputCopyEnd ends the data normally; a text there would make the server abandon the
        // COPY.
        bool ok = copying && PQputCopyData(m_server, data.constData(), int(data.size())) == 1
            && PQputCopyEnd(m_server, nullptr) == 1;
        // The COPY's outcome, and nothing left over for the next statement.
        while (PGresult *result = PQgetResult(m_server)) {
            ok = ok && PQresultStatus(result) == PGRES_COMMAND_OK;
            PQclear(result);
        }
        if (!ok)
            m_connection->RaiseError(QStringLiteral("Erro ao gravar em %1").arg(m_table),
                QString::fromUtf8(PQerrorMessage(m_server)).trimmed());
    }

    // For two columns and two rows: INSERT INTO T (A,B) VALUES (?,?),(?,?).
    QString statement(int rows) const
    {
        QString one = QStringLiteral("(") + QStringList(m_columns.size(), QStringLiteral("?")).join(QLatin1Char(','))
            + QLatin1Char(')');
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(m_table, m_columns.join(QLatin1Char(',')), QStringList(rows, one).join(QLatin1Char(',')));
    }

    // The order of these members matters: m_server is read from m_db, and m_perStatement is chosen
    // by m_server, and members are initialised in the order they are declared.
    host::TADOConnection *m_connection;
    QSqlDatabase m_db;
    PGconn *m_server;
    QString m_table;
    QStringList m_columns;
    int m_perStatement;
    QList<QVariantList> m_rows;
    QSqlQuery m_full;
    QSqlQuery m_partial;
    bool m_fullPrepared = false;
    Inserter *m_parent = nullptr;
    QList<Inserter *> m_children;
};

void exec(host::TADOConnection *connection, const QString &sql)
{
    // For statements without bound values. The error shows the first 60 characters of the
    // statement, enough to tell which one failed.
    QSqlQuery query(connection->Database());
    if (!query.exec(sql))
        connection->RaiseError(QStringLiteral("Erro ao criar o banco de demonstração"),
            query.lastError().text() + QStringLiteral(" [") + sql.left(60) + QStringLiteral("]"));
}

// Tables that refer to others stand before them, so they can be dropped in this order without a
// key still pointing at a dropped table. The names are in upper case because the check for
// existing tables compares them that way.
const QStringList demoTables = { QStringLiteral("ITEMORCAEVENTO"), QStringLiteral("ORCAEVENTO"),
    QStringLiteral("SITUORCEVE"), QStringLiteral("ENDECLIE"), QStringLiteral("CLIENTE"), QStringLiteral("TIPOEVENTO"),
    QStringLiteral("FILIAL"), QStringLiteral("MUNICIPIO"), QStringLiteral("PAIS") };

// The first three fields together are what branches and addresses store to refer to a city. The
// order of the fields matters, since cities are built from plain brace lists.
struct City
{
    QString country, state, code, name;
};

class Generator
{
public:
    // Loads the lists and draws nothing from m_rng yet. The draws of the filling methods share
    // that one generator, so adding, removing or moving a draw changes the data made after it,
    // even with the same seed.
    Generator(host::TADOConnection *connection, const DemoOptions &options, const DemoProgress &progress)
        : m_connection(connection)
        , m_options(options)
        , m_progress(progress)
        , m_rng(options.seed)
    {
        m_firstNames = readList(QStringLiteral("nomes.txt"));
        m_surnames = readList(QStringLiteral("sobrenomes.txt"));
        m_streets = readList(QStringLiteral("logradouros.txt"));
        m_districts = readList(QStringLiteral("bairros.txt"));
        m_trades = readList(QStringLiteral("empresas.txt"));
        for (const QString &line : readList(QStringLiteral("municipios.txt"))) {
            // A line holds state, code and name, parted by '|'; the country is put in front and
            // must be a code that fillReference writes to PAIS.
            const QStringList f = line.split(QLatin1Char('|'));
            m_cities.push_back({ QStringLiteral("1058"), f.at(0), f.at(1), f.at(2) });
        }
        m_foreignCities = { { QStringLiteral("6076"), QStringLiteral("LI"), QStringLiteral("0000001"),
                                QStringLiteral("Lisboa") },
            { QStringLiteral("0132"), QStringLiteral("BA"), QStringLiteral("0000001"), QStringLiteral("Buenos Aires") },
            { QStringLiteral("8451"), QStringLiteral("MO"), QStringLiteral("0000001"), QStringLiteral("Montevidéu") } };
        for (const QString &line : readList(QStringLiteral("tiposevento.txt")))
            m_eventTypes << line.split(QLatin1Char('|'));
        for (const QString &line : readList(QStringLiteral("itens.txt")))
            m_items << line.split(QLatin1Char('|'));
    }

    void run()
    {
        // The order is fixed by what refers to what: cities before branches and clients, and
        // branches before quotes, since fillBranches also collects the codes fillQuotes picks
        // from. The numbers are percentages; 100 is reported only by createDemoDatabase, at its
        // very end.
        step(0, QStringLiteral("tabelas de referência"));
        fillReference();
        step(2, QStringLiteral("filiais"));
        fillBranches();
        fillClients(3, 70);
        fillQuotes(70, 97);
        step(97, QStringLiteral("estatísticas"));
    }

private:
    void step(int percent, const QString &what)
    {
        // The callback is optional; an empty one is skipped.
        if (m_progress)
            m_progress(percent, what);
    }

    QString personName()
    {
        QString name = m_rng.pick(m_firstNames) + QLatin1Char(' ') + m_rng.pick(m_surnames);
        if (m_rng.chance(60))
            name += QLatin1Char(' ') + m_rng.pick(m_surnames);
        return name;
    }

    const City &city()
    {
        // About one draw in a hundred gives a foreign city. The reference points into a vector
        // filled by the constructor and not changed afterwards, so it stays valid while the caller
        // uses it.
        if (m_rng.chance(1))
            return m_rng.pick(m_foreignCities);
        return m_rng.pick(m_cities);
    }

    // The area code follows the state's first digit of its IBGE code, roughly as real ones do.
    QString phone(const City &c)
    {
        // The first digit gives the tens and a draw gives the units: a code starting with 3 leads
        // to 31 to 39.
        const int region = c.code.isEmpty() ? 1 : c.code.at(0).digitValue();
        return QStringLiteral("(%1) 9%2-%3")
            .arg(region * 10 + m_rng.between(1, 9))
            .arg(digits(m_rng.below(10000), 4), digits(m_rng.below(10000), 4));
    }

    QString street()
    {
        return fit(QStringLiteral("%1, %2").arg(m_rng.pick(m_streets)).arg(m_rng.between(1, 3999)), 50);
    }

    QString cep()
    {
        // The first part is padded, so 1000 is written as 01000.
        return QStringLiteral("%1-%2").arg(digits(m_rng.between(1000, 99999), 5), digits(m_rng.below(1000), 3));
    }

    void fillReference()
    {
        // Each table is flushed before the next one that could refer to it is begun. These
        // Inserters are not linked, so the order of the flushes alone keeps countries ahead of
        // their cities.
        Inserter countries(
            m_connection, QStringLiteral("PAIS"), { QStringLiteral("CDPAIS"), QStringLiteral("NMPAIS") });
        countries.add({ QStringLiteral("1058"), QStringLiteral("Brasil") });
        countries.add({ QStringLiteral("6076"), QStringLiteral("Portugal") });
        countries.add({ QStringLiteral("0132"), QStringLiteral("Argentina") });
        countries.add({ QStringLiteral("8451"), QStringLiteral("Uruguai") });
        countries.flush();
        Inserter cities(m_connection, QStringLiteral("MUNICIPIO"),
            { QStringLiteral("CDPAIS"), QStringLiteral("SGESTADO"), QStringLiteral("CDMUNICIPIO"),
                QStringLiteral("NMMUNICIPIO") });
        for (const City &c : m_cities)
            cities.add({ c.country, c.state, c.code, c.name });
        for (const City &c : m_foreignCities)
            cities.add({ c.country, c.state, c.code, c.name });
        cities.flush();
        Inserter types(m_connection, QStringLiteral("TIPOEVENTO"),
            { QStringLiteral("CDTIPOEVENTO"), QStringLiteral("NMTIPOEVENTO") });
        for (const QStringList &t : std::as_const(m_eventTypes))
            types.add({ t.at(0), t.at(1) });
        types.flush();
        Inserter states(m_connection, QStringLiteral("SITUORCEVE"),
            { QStringLiteral("IDSITUORCEVE"), QStringLiteral("NMSITUORCEVE") });
        const QStringList names = { QStringLiteral("Pendente"), QStringLiteral("Aprovado"), QStringLiteral("Fechado"),
            QStringLiteral("Exec. Produção"), QStringLiteral("Exec. Materiais"), QStringLiteral("Exec. Totalmente"),
            QStringLiteral("Encerrado"), QStringLiteral("Cancelado") };
        // The numbers 1 to 8 follow the position in the list, and fillQuotes stores the same
        // position plus one. Reordering the names would change the meaning of its weights.
        for (int i = 0; i < names.size(); ++i)
            states.add({ QString::number(i + 1), names.at(i) });
        states.flush();
    }

    void fillBranches()
    {
        Inserter branches(m_connection, QStringLiteral("FILIAL"),
            { QStringLiteral("CDFILIAL"), QStringLiteral("NMFILIAL"), QStringLiteral("NRCNPJFILIAL"),
                QStringLiteral("DSENDFILIAL"), QStringLiteral("CDPAIS"), QStringLiteral("SGESTADO"),
                QStringLiteral("CDMUNICIPIO"), QStringLiteral("NRTELFILIAL") });
        // One company number, from 10000000 to 89999999 and so always eight digits, is shared by
        // the branches; only the branch part of their registration differs.
        const qint64 company = 10000000 + m_rng.below(80000000);
        for (int i = 1; i <= m_options.branches; ++i) {
            const City &c = m_rng.pick(m_cities);
            // The remainder keeps the code at four characters: branch 10000 becomes "0000", which
            // no other number from 1 to 9999 takes.
            const QString code = digits(i % 10000, 4);
            m_branchCodes << code;
            // The first cut, to 26 characters, leaves room for the space and the number added
            // below, which tells apart branches that drew the same name.
            const QString name = fit(QStringLiteral("%1 %2").arg(c.name, m_rng.pick(m_districts)), 26);
            branches.add({ code, fit(QStringLiteral("%1 %2").arg(name).arg(i), 30), cnpj(company, i), street(),
                c.country, c.state, c.code, phone(c) });
        }
        branches.flush();
    }

    void fillClients(int from, int to)
    {
        Inserter clients(m_connection, QStringLiteral("CLIENTE"),
            { QStringLiteral("CDCLIENTE"), QStringLiteral("IDTPIJURCLIE"), QStringLiteral("NRINSJURCLIE"),
                QStringLiteral("NMFANTCLIE"), QStringLiteral("NMRAZSOCCLIE"), QStringLiteral("NRTELCLIE"),
                QStringLiteral("DSEMAILCLIE"), QStringLiteral("DTCADCLIE") });
        Inserter addresses(m_connection, QStringLiteral("ENDECLIE"),
            { QStringLiteral("CDCLIENTE"), QStringLiteral("NRSEQENDECLIE"), QStringLiteral("IDTPENDECLIE"),
                QStringLiteral("DSENDECLIE"), QStringLiteral("NMBAIRENDECLIE"), QStringLiteral("NRCEPENDECLIE"),
                QStringLiteral("CDPAIS"), QStringLiteral("SGESTADO"), QStringLiteral("CDMUNICIPIO") });
        addresses.after(&clients);
        const QDate firstDay(2010, 1, 4);
        // Registration numbers are a permutation of the client number, so they never repeat and
        // their order has nothing to do with the codes'.
        const qint64 cpfOffset = m_rng.below(1000000000);
        const qint64 cnpjOffset = m_rng.below(100000000);
        const qint64 total = m_options.clients;
        // Progress is reported once in this many clients, about fifty times in a large run; the
        // lower bound of 1 keeps the remainder below from dividing by zero when there are fewer
        // than 50.
        const qint64 every = std::max<qint64>(1, total / 50);
        for (qint64 i = 1; i <= total; ++i) {
            const QString code = digits(i, 12);
            const bool company = m_rng.chance(30);
            QString legal, trade, number;
            if (company) {
                const QString family = m_rng.pick(m_surnames);
                const QString other = m_rng.pick(m_surnames);
                legal = fit(QStringLiteral("%1 & %2 %3 Ltda").arg(family, other, m_rng.pick(m_trades)), 50);
                trade = fit(QStringLiteral("%1 %2").arg(m_rng.pick(m_trades), family), 50);
                // The factor is a power of 3 and shares no divisor with 100000000, so the bases
                // repeat only after that many clients. With an offset of 0 the first three are
                // 43046721, 86093442 and 29140163. The factor for CPF is a power of 3 too, against
                // 1000000000.
                number = cnpj((i * 43046721 + cnpjOffset) % 100000000, 1);
            } else {
                legal = fit(personName(), 50);
                // The short name is the first and the last word of the full one: "Ana Souza Lima"
                // becomes "Ana Lima".
                trade = fit(
                    legal.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ') + legal.section(QLatin1Char(' '), -1), 50);
                number = cpf((i * 387420489 + cpfOffset) % 1000000000);
            }
            const City &c = city();
            QString mail = trade.toLower();
            // The normalisation parts an accented letter into the letter and its mark; the mark
            // has no Latin-1 form and falls out, so "josé" becomes "jose". The expression below
            // removes what is left besides letters, digits and dots.
            mail = QString::fromLatin1(mail.normalized(QString::NormalizationForm_KD).toLatin1())
                       .remove(QLatin1Char('?'));
            mail.replace(QLatin1Char(' '), QLatin1Char('.'));
            static const QRegularExpression notMail(QStringLiteral("[^a-z0-9.]"));
            mail.remove(notMail);
            // The client is added before its addresses. The other way round, an address completing
            // a batch while no client is held would be written ahead of the client it refers to.
            clients.add({ code, company ? QStringLiteral("J") : QStringLiteral("F"), number, trade, legal, phone(c),
                fit(mail + QStringLiteral("@exemplo.com.br"), 60), isoDate(firstDay.addDays(m_rng.below(5800))) });
            addresses.add(
                { code, 1, QStringLiteral("P"), street(), m_rng.pick(m_districts), cep(), c.country, c.state, c.code });
            if (m_rng.chance(25)) {
                // Four times in five the second address reuses the city of the first; otherwise a
                // city is drawn anew, which may turn out to be the same.
                const City &billing = m_rng.chance(80) ? c : city();
                addresses.add({ code, 2, m_rng.chance(50) ? QStringLiteral("C") : QStringLiteral("E"), street(),
                    m_rng.pick(m_districts), cep(), billing.country, billing.state, billing.code });
            }
            // Maps the count to this method's share of the percentages in whole numbers: from 3 to
            // 70, client 500 of 1000 gives 3 + 67 * 500 / 1000 = 36.
            if (i % every == 0)
                step(int(from + (to - from) * i / std::max<qint64>(1, total)), QStringLiteral("clientes"));
        }
        clients.flush();
        addresses.flush();
    }

    void fillQuotes(int from, int to)
    {
        // Without a client or a branch the quotes would have nothing to refer to. With zero quotes
        // asked for, the check passes and the method writes nothing.
        if (m_options.quotes > 0 && (m_options.clients <= 0 || m_branchCodes.isEmpty()))
            throw vcl::EDatabaseError(QStringLiteral("Orçamentos precisam de ao menos um cliente e uma filial."));
        Inserter quotes(m_connection, QStringLiteral("ORCAEVENTO"),
            { QStringLiteral("CDFILIAL"), QStringLiteral("NRORCAEVENTO"), QStringLiteral("DTORCAEVENTO"),
                QStringLiteral("DTEVENTO"), QStringLiteral("HRINIEVENTO"), QStringLiteral("CDCLIENTE"),
                QStringLiteral("CDTIPOEVENTO"), QStringLiteral("IDSITUORCEVE"), QStringLiteral("NMEVENTO"),
                QStringLiteral("DSLOCALEVENTO"), QStringLiteral("NRCONVIDADOS"), QStringLiteral("NMCONTATO"),
                QStringLiteral("VLSERVICOS"), QStringLiteral("VLMATERIAIS"), QStringLiteral("VLDESCONTO"),
                QStringLiteral("VLTOTALORCA"), QStringLiteral("DSOBSORCA") });
        Inserter items(m_connection, QStringLiteral("ITEMORCAEVENTO"),
            { QStringLiteral("CDFILIAL"), QStringLiteral("NRORCAEVENTO"), QStringLiteral("NRITEMORCA"),
                QStringLiteral("DSITEMORCA"), QStringLiteral("QTITEMORCA"), QStringLiteral("VLUNITITEMORCA"),
                QStringLiteral("VLTOTALITEMORCA") });
        items.after(&quotes);
        // The last quote number of each branch. A branch not yet seen starts from 0, so its first
        // quote is number 1, and the branch code and number together identify a quote.
        QHash<QString, int> lastNumber;
        const QDate firstEvent(2022, 1, 1);
        // Most quotes wait or are approved; few are cancelled.
        const QList<int> statusWeights = { 30, 18, 12, 8, 7, 6, 14, 5 };
        const QStringList venues = { QStringLiteral("Salão de festas"), QStringLiteral("Espaço de eventos"),
            QStringLiteral("Sítio"), QStringLiteral("Hotel"), QStringLiteral("Centro de convenções"),
            QStringLiteral("Restaurante"), QStringLiteral("Clube") };
        const qint64 total = m_options.quotes;
        const qint64 every = std::max<qint64>(1, total / 30);
        for (qint64 q = 1; q <= total; ++q) {
            const QString branch = m_rng.pick(m_branchCodes);
            const int number = ++lastNumber[branch];
            const QDate event = firstEvent.addDays(m_rng.below(5 * 365));
            const QDate quoted = event.addDays(-m_rng.between(10, 300));
            const QStringList &type = m_rng.pick(m_eventTypes);
            // The weights add up to 100, and the roll walks through them: 55 is past 30 (25 left),
            // past 18 (7 left) and below 12, so it stops at status 2, stored as "3". The bound of
            // 7 keeps the index inside the list.
            int roll = int(m_rng.below(100));
            int status = 0;
            while (status < 7 && roll >= statusWeights.at(status))
                roll -= statusWeights.at(status++);
            const int guests = int(m_rng.between(20, 600));
            const QString contact = personName();
            double services = 0;
            // The items are kept aside because the quote's row needs their sum and must itself be
            // added before them.
            QList<QVariantList> quoteItems;
            const int lines = int(m_rng.between(2, 6));
            for (int line = 1; line <= lines; ++line) {
                const QStringList &item = m_rng.pick(m_items);
                // An item whose text names the guest is counted once for each guest; others get a
                // quantity from 1 to 10.
                const bool perGuest = item.at(0).contains(QStringLiteral("convidado"));
                const double quantity = perGuest ? guests : double(m_rng.between(1, 10));
                const double price = item.at(1).toDouble();
                // Each line is rounded before it is summed, so the quote's services equal the sum
                // of the amounts stored with its items. The rounding after the loop only removes
                // what adding doubles leaves behind.
                const double amount = money(quantity * price);
                services += amount;
                quoteItems.push_back({ branch, number, line, item.at(0), quantity, price, amount });
            }
            services = money(services);
            const double materials = money(double(m_rng.between(0, 400)) * 25.0);
            // A whole percentage from 0 to 10 of services and materials together. With services of
            // 1000, materials of 250 and 4 percent, the discount is 50 and the total 1200.
            const double discount = money((services + materials) * double(m_rng.below(11)) / 100.0);
            quotes.add({ branch, number, isoDate(quoted), isoDate(event),
                QStringLiteral("%1:%2").arg(
                    digits(m_rng.between(9, 21), 2), m_rng.chance(50) ? QStringLiteral("00") : QStringLiteral("30")),
                digits(m_rng.between(1, m_options.clients), 12), type.at(0), QString::number(status + 1),
                fit(QStringLiteral("%1 - %2").arg(type.at(1), contact), 60),
                fit(QStringLiteral("%1 %2").arg(m_rng.pick(venues), m_rng.pick(m_cities).name), 60), guests, contact,
                services, materials, discount, money(services + materials - discount),
                m_rng.chance(20) ? QVariant(QStringLiteral("Cliente pediu opção vegetariana no cardápio."))
                                 : QVariant() });
            // Added only now that their quote is queued or written, so an item cannot overtake it.
            for (QVariantList &item : quoteItems)
                items.add(std::move(item));
            if (q % every == 0)
                step(int(from + (to - from) * q / std::max<qint64>(1, total)), QStringLiteral("orçamentos"));
        }
        quotes.flush();
        items.flush();
    }

    host::TADOConnection *m_connection;
    DemoOptions m_options;
    DemoProgress m_progress;
    Rng m_rng;
    QStringList m_firstNames, m_surnames, m_streets, m_districts, m_trades, m_branchCodes;
    std::vector<City> m_cities, m_foreignCities;
    QList<QStringList> m_eventTypes, m_items;
};

} // namespace

namespace {

// Two groups of statements: those to run before the rows are written, and those to run after.
struct Schema
{
    QStringList tables;
    QStringList afterRows;
};

// The schema in the order a dump loads it: the tables with their own keys first, the other
// indexes once the rows are in (an index built once costs less than one kept up row by row,
// and a server's key checks, planned while a table made in the same transaction is empty and
// without statistics, may pick an index on the first key column alone: one of 12 branches, a
// twelfth of the quotes read for every item). On a server the foreign keys come last too:
// checked once each, with a join, instead of a query for every row.
Schema loadingOrder(const QStringList &statements, bool server)
{
    // These expressions are anchored at the start, so a statement must come without leading blanks
    // or comments, as schemaStatements delivers it.
    static const QRegularExpression index(
        QStringLiteral("^CREATE\\s+(UNIQUE\\s+)?INDEX\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression table(
        QStringLiteral("^CREATE\\s+TABLE\\s+(\\w+)"), QRegularExpression::CaseInsensitiveOption);
    // Matches a named key together with the comma before it but captures it without the comma.
    // Removing the match thus leaves a valid column list, and the capture can follow ADD as it
    // stands.
    static const QRegularExpression foreignKey(
        QStringLiteral(
            ",\\s*(CONSTRAINT\\s+\\w+\\s+FOREIGN\\s+KEY\\s*\\([^)]*\\)\\s*REFERENCES\\s+\\w+\\s*\\([^)]*\\))"),
        QRegularExpression::CaseInsensitiveOption);
    Schema schema;
    QStringList keys;
    // A copy, since the keys are cut out of it below. They are collected first: CREATE TABLE A (X
    // INT, CONSTRAINT K FOREIGN KEY (X) REFERENCES B (X)) gives ALTER TABLE A ADD CONSTRAINT K and
    // the rest of the key, and leaves CREATE TABLE A (X INT).
    for (QString statement : statements) {
        if (index.match(statement).hasMatch()) {
            schema.afterRows << statement;
            continue;
        }
        const QRegularExpressionMatch name = table.match(statement);
        if (server && name.hasMatch()) {
            for (auto m = foreignKey.globalMatch(statement); m.hasNext();)
                keys << QStringLiteral("ALTER TABLE %1 ADD %2").arg(name.captured(1), m.next().captured(1));
            statement.remove(foreignKey);
        }
        schema.tables << statement;
    }
    // The keys follow the indexes, so a unique index that a key refers to exists by then.
    schema.afterRows << keys;
    return schema;
}

} // namespace

// Registers the resources itself, so it can be called without createDemoDatabase.
QStringList schemaStatements()
{
    initDemoResources();
    QFile file(QStringLiteral(":/demo/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw vcl::EDatabaseError(QStringLiteral("O esquema da demonstração não foi encontrado."));
    QString text;
    // Comment lines go before the text is split, so a semicolon in one does not end a statement.
    // Any other semicolon does, so the schema must not have one inside a quoted text or in a
    // comment behind code.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (!line.trimmed().startsWith(QLatin1StringView("--")))
            text += line + QLatin1Char('\n');
    }
    QStringList statements;
    for (const QString &s : text.split(QLatin1Char(';'))) {
        if (!s.trimmed().isEmpty())
            statements << s.trimmed();
    }
    return statements;
}

void createDemoDatabase(const QString &url, const DemoOptions &options, const DemoProgress &progress)
{
    initDemoResources();
    // Checked before the connection is opened, so wrong values do not create or touch a database.
    if (options.clients < 0 || options.quotes < 0 || options.branches < 1 || options.branches > 10000)
        throw vcl::EDatabaseError(QStringLiteral(
            "Valores inválidos: clientes e orçamentos não podem ser negativos; filiais vão de 1 a 10000."));
    host::TADOConnection connection;
    connection.SetCreateIfMissing(true);
    connection.SetConnectionString(url);
    connection.Open();
    QSqlDatabase db = connection.Database();
    const bool sqlite = connection.EngineKind() == host::DatabaseUrl::Engine::Sqlite;

    // One of the tables is enough to count as present. PostgreSQL reports unquoted names in lower
    // case, hence toUpper().
    const QStringList existing = db.tables();
    bool present = false;
    for (const QString &table : existing)
        present = present || demoTables.contains(table.toUpper());
    if (present && !options.replace)
        connection.RaiseError(QStringLiteral("O banco já tem as tabelas da demonstração"),
            QStringLiteral("use --replace para recriá-las"));
    if (sqlite) {
        // Both settings must come before the transaction: SQLite does not change to or from WAL,
        // nor the synchronous level, while one is open. With synchronous off it does not wait for
        // the disk during the load.
        exec(&connection, QStringLiteral("PRAGMA journal_mode = WAL"));
        exec(&connection, QStringLiteral("PRAGMA synchronous = OFF"));
    }
    if (!db.transaction())
        connection.RaiseError(QStringLiteral("Não foi possível iniciar a transação"), db.lastError().text());
    try {
        // The drops are part of the transaction, so if a later step fails the rollback brings the
        // old tables and their rows back.
        if (present) {
            for (const QString &table : demoTables)
                exec(&connection, QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
        }
        // The collation the schema's names sort by: the rules the program registers on every
        // SQLite connection (ICU, pt_BR, primary strength), with PostgreSQL's byte tie-break of a
        // deterministic collation, whatever locale the database was made with. A second run
        // finds it there, without a notice.
        if (!sqlite) {
            // SET LOCAL holds only until the transaction ends, so the connection's own message
            // level returns by itself.
            exec(&connection, QStringLiteral("SET LOCAL client_min_messages = warning"));
            exec(&connection,
                QStringLiteral("CREATE COLLATION IF NOT EXISTS PTBR (provider = icu, locale = 'pt-BR-u-ks-level1')"));
        }
        // SQLite keeps the foreign keys inside its CREATE TABLE statements, as it cannot add one
        // to a table that exists.
        const Schema schema = loadingOrder(schemaStatements(), !sqlite);
        for (const QString &statement : schema.tables)
            exec(&connection, statement);
        Generator(&connection, options, progress).run();
        for (const QString &statement : schema.afterRows)
            exec(&connection, statement);
        // A failed commit raises inside the try block, so it takes the same way out as an error
        // during the load.
        if (!db.commit())
            connection.RaiseError(
                QStringLiteral("Não foi possível gravar o banco de demonstração"), db.lastError().text());
    } catch (...) {
        // Undoes the load for any kind of exception, then passes the same one on to the caller.
        db.rollback();
        throw;
    }
    // The planner's statistics: with them both engines read the lookups in index order.
    exec(&connection, QStringLiteral("ANALYZE"));
    // Brings back the waiting for the disk at WAL's checkpoints, once the load and the statistics
    // are written.
    if (sqlite)
        exec(&connection, QStringLiteral("PRAGMA synchronous = NORMAL"));
    if (progress)
        progress(100, QStringLiteral("pronto"));
}

} // namespace demo
