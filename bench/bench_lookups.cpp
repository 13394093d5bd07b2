// The screen's lookups on a large database: opening the client list until its first 100 rows are
// on screen, beside the sqlite3 shell printing the first 100 rows of the same text (the floor);
// the peak memory of that lookup; and the median time of one branch check. With --postgres, the
// same lookup on a PostgreSQL copy of the data, beside libpq in this process reading the first
// 100 rows of the same text through a cursor (the floor), with the server's JIT off as the lookups
// run and, for comparison, on; and the branch check beside one PQexecPrepared of its text.
//   bench_lookups --database sqlite:PATH [--postgres postgresql://...] [--repeat N] [--checks N]
#include "BenchSupport.h"
#include "host/HostRegister.h"
#include "host/db/ADOIBQuery.h"
#include "host/db/DBGeral.h"
#include "host/db/DbEngine.h"
#include "qbv27300/Cli_qbv27300.h"
#include "vcl/data/ParamBinding.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <libpq-fe.h>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

struct Timing
{
    double delivered = 0; // Open, then 100 rows of every visible column read through the data source
    double painted = 0; // and a list bound to the data source painted with them
};

Timing openAndShow(host::TADOIBQuery *query, vcl::TDataSource *source, QTableView &view)
{
    query->Close();
    view.setModel(nullptr);
    QElapsedTimer t;
    t.start();
    query->Open();
    QAbstractItemModel *model = source->DataSet()->Model();
    // Opening reads a screenful; the rest of the 100 rows come as a list asks for them.
    while (model->rowCount() < 100 && model->canFetchMore({}))
        model->fetchMore({});
    qsizetype chars = 0;
    for (int r = 0; r < 100; ++r) {
        for (int c = 0; c < model->columnCount(); ++c)
            chars += model->index(r, c).data().toString().size();
    }
    Timing timing;
    timing.delivered = t.nsecsElapsed() / 1e6;
    view.setModel(model);
    view.grab();
    timing.painted = t.nsecsElapsed() / 1e6;
    if (chars == 0 || model->rowCount() < 100 || view.rowAt(view.viewport()->height() - 2) < 99)
        qFatal("fewer than 100 rows on screen");
    return timing;
}

// The shell's time to print the first 100 rows of the same text.
double shellFloor(const QString &path, const QString &sql)
{
    QProcess shell;
    QElapsedTimer t;
    t.start();
    shell.start(QStringLiteral("sqlite3"), { path, sql });
    int lines = 0;
    QByteArray pending;
    while (lines < 100 && shell.waitForReadyRead(30000)) {
        pending += shell.readAllStandardOutput();
        lines = int(pending.count('\n'));
    }
    const double ms = t.nsecsElapsed() / 1e6;
    shell.kill();
    shell.waitForFinished();
    if (lines < 100)
        qFatal("the sqlite3 shell printed %d lines", lines);
    return ms;
}

// libpq on its own: the first 100 rows of `sql` through a cursor, every value read.
double libpqFloor(PGconn *conn, const QByteArray &sql, bool jit)
{
    QElapsedTimer t;
    t.start();
    auto run = [&](const QByteArray &statement, ExecStatusType expected) {
        PGresult *r = PQexec(conn, statement.constData());
        if (PQresultStatus(r) != expected)
            qFatal("libpq: %s", PQerrorMessage(conn));
        return r;
    };
    PQclear(run("BEGIN READ ONLY", PGRES_COMMAND_OK));
    PQclear(run(jit ? "SET LOCAL jit = on" : "SET LOCAL jit = off", PGRES_COMMAND_OK));
    PQclear(run("DECLARE floor_cursor NO SCROLL CURSOR FOR " + sql, PGRES_COMMAND_OK));
    PGresult *rows = run("FETCH FORWARD 100 FROM floor_cursor", PGRES_TUPLES_OK);
    qsizetype chars = 0;
    for (int r = 0; r < PQntuples(rows); ++r) {
        for (int c = 0; c < PQnfields(rows); ++c)
            chars += QString::fromUtf8(PQgetvalue(rows, r, c), PQgetlength(rows, r, c)).size();
    }
    const int n = PQntuples(rows);
    PQclear(rows);
    const double ms = t.nsecsElapsed() / 1e6;
    PQclear(run("COMMIT", PGRES_COMMAND_OK));
    if (n < 100 || chars == 0)
        qFatal("libpq read %d rows", n);
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("sqlite:PATH"), QStringLiteral("url"));
    const QCommandLineOption repeat(
        QStringLiteral("repeat"), QStringLiteral("runs of the lookup"), QStringLiteral("n"), QStringLiteral("7"));
    const QCommandLineOption checks(
        QStringLiteral("checks"), QStringLiteral("branch checks"), QStringLiteral("n"), QStringLiteral("2000"));
    const QCommandLineOption postgres(
        QStringLiteral("postgres"), QStringLiteral("postgresql://... with the same data"), QStringLiteral("url"));
    parser.addOptions({ database, postgres, repeat, checks });
    parser.process(app);
    const QString url = parser.value(database);
    if (!url.startsWith(QStringLiteral("sqlite:")))
        qFatal("bench_lookups needs --database sqlite:PATH (the floor is the sqlite3 shell)");
    const QString path = url.mid(7);

    if (!bench::openScreen(url, "bench_lookups"))
        return 1;
    auto *clients = qobject_cast<host::TADOIBQuery *>(frmConsOrca->FindComponent(QStringLiteral("qryCliente")));
    auto *source = qobject_cast<vcl::TDataSource *>(frmConsOrca->FindComponent(QStringLiteral("dtsCliente_")));
    auto *check = qobject_cast<host::TADOIBQuery *>(frmConsOrca->FindComponent(QStringLiteral("qryVdFilial")));
    const QString sql = clients->SqlText();

    QTableView view;
    view.resize(900, 100 * view.verticalHeader()->defaultSectionSize() + 60);
    view.show();

    // Both sides once untimed, so the file is in the page cache for each.
    const long before = bench::statusKb("VmRSS:");
    bench::resetPeak();
    openAndShow(clients, source, view);
    const long peak = bench::statusKb("VmHWM:");
    shellFloor(path, sql);

    const int runs = std::max(1, parser.value(repeat).toInt());
    std::vector<double> ours, painted, floor;
    for (int i = 0; i < runs; ++i) {
        const Timing timing = openAndShow(clients, source, view);
        ours.push_back(timing.delivered);
        painted.push_back(timing.painted);
        floor.push_back(shellFloor(path, sql));
    }

    std::vector<double> checkTimes;
    const int count = std::max(1, parser.value(checks).toInt());
    quint64 x = 1;
    int found = 0;
    for (int i = 0; i < count; ++i) {
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        const QString code = QStringLiteral("%1").arg(int((x >> 33) % 10000), 4, 10, QLatin1Char('0'));
        QElapsedTimer t;
        t.start();
        check->Close();
        check->ParamByName(QStringLiteral("P_CDFILIAL"))->SetAsString(code);
        check->Open();
        if (!check->IsEmpty() && !check->FieldByName(QStringLiteral("NMFILIAL"))->AsString().isEmpty())
            ++found;
        checkTimes.push_back(t.nsecsElapsed() / 1e6);
    }

    const double o = median(ours), p = median(painted), f = median(floor);
    std::printf("lookup of %s\n", qPrintable(path));
    std::printf("  %-52s %10s %10s\n", "", "median ms", "aim");
    std::printf("  %-52s %10.2f\n", "qryCliente: Open to 100 rows through dtsCliente_", o);
    std::printf("  %-52s %10.2f\n", "sqlite3 shell: first 100 rows of the same text", f);
    std::printf("  %-52s %10.2fx %9s\n", "ratio", f > 0 ? o / f : 0.0, "<= 3x");
    std::printf("  %-52s %10.2f\n", "  ... and painted in a 100-row list (Qt's painting)", p);
    std::printf("  %-52s %10.1f %10s\n", "peak memory of the lookup (MB, process)", peak / 1024.0, "< 200");
    std::printf("  %-52s %10.1f\n", "  of which before the lookup (MB)", before / 1024.0);
    std::printf("  %-52s %10.3f %10s\n", "qryVdFilial: one branch check", median(checkTimes), "< 1");
    std::printf("  (%d runs of the lookup, %d branch checks, %d branches found)\n", runs, count, found);

    if (parser.isSet(postgres)) {
        const QString pgUrl = parser.value(postgres);
        try {
            host::TdtmDBGeral::open(pgUrl);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "bench_lookups: %s\n", e.what());
            return 1;
        }
        PGconn *conn = PQconnectdb(pgUrl.toUtf8().constData());
        if (PQstatus(conn) != CONNECTION_OK)
            qFatal("libpq: %s", PQerrorMessage(conn));
        // Every run counts, the first (cold plan, cold caches) too.
        std::vector<double> pgOurs, pgFloor, pgJit;
        for (int i = 0; i < runs; ++i) {
            pgOurs.push_back(openAndShow(clients, source, view).delivered);
            pgFloor.push_back(libpqFloor(conn, sql.toUtf8(), false));
            pgJit.push_back(libpqFloor(conn, sql.toUtf8(), true));
        }
        // The branch check's floor: the same text, prepared once on the open libpq connection,
        // run with each code by one PQexecPrepared (one round trip).
        vcl::TParams checkParams;
        checkParams
            .CreateParam(vcl::TDataSetEnums::ftString, QStringLiteral("P_CDFILIAL"), vcl::TDataSetEnums::ptInput)
            ->SetAsString(QStringLiteral("0000"));
        const vcl::BoundStatement checkSql
            = vcl::BindStatement(check->SqlText(), checkParams, host::dtmDBGeral->adcGeral->Engine());
        PGresult *prepared = PQprepare(conn, "branch_check", checkSql.statement.toUtf8().constData(), 1, nullptr);
        if (PQresultStatus(prepared) != PGRES_COMMAND_OK)
            qFatal("libpq: %s", PQerrorMessage(conn));
        PQclear(prepared);
        std::vector<double> pgChecks, pgCheckFloor;
        for (int i = 0; i < count; ++i) {
            const QString code = QStringLiteral("%1").arg(i % 10000, 4, 10, QLatin1Char('0'));
            QElapsedTimer t;
            t.start();
            check->Close();
            check->ParamByName(QStringLiteral("P_CDFILIAL"))->SetAsString(code);
            check->Open();
            pgChecks.push_back(t.nsecsElapsed() / 1e6);
            const QByteArray value = code.toUtf8();
            const char *values[] = { value.constData() };
            t.start();
            PGresult *row = PQexecPrepared(conn, "branch_check", 1, values, nullptr, nullptr, 0);
            if (PQresultStatus(row) != PGRES_TUPLES_OK)
                qFatal("libpq: %s", PQerrorMessage(conn));
            PQclear(row);
            pgCheckFloor.push_back(t.nsecsElapsed() / 1e6);
        }
        PQfinish(conn);
        const double po = median(pgOurs), pf = median(pgFloor);
        std::printf("lookup on %s\n", qPrintable(host::dtmDBGeral->adcGeral->DisplayUrl()));
        std::printf("  %-52s %10.2f\n", "qryCliente: Open to 100 rows through dtsCliente_", po);
        std::printf("  %-52s %10.2f\n", "libpq cursor: first 100 rows of the same text", pf);
        std::printf("  %-52s %10.2fx %9s\n", "ratio", pf > 0 ? po / pf : 0.0, "<= 3x");
        std::printf("  %-52s %10.2f\n", "  libpq cursor with the server's JIT on", median(pgJit));
        const double pc = median(pgChecks), pcf = median(pgCheckFloor);
        std::printf("  %-52s %10.3f %10s\n", "qryVdFilial: one branch check", pc, "< 1");
        std::printf("  %-52s %10.3f\n", "libpq: one PQexecPrepared of the same text", pcf);
        std::printf("  %-52s %10.2fx %9s\n", "ratio", pcf > 0 ? pc / pcf : 0.0, "<= 1.5x");
        std::printf("  (%d runs of each, the first included; %d branch checks)\n", runs, count);
    }
    delete frmConsOrca->Frame();
    return 0;
}
