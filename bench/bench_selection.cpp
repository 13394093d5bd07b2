// The client selection dialog on a large database: its first screenful beside a floor (the same
// text read to as many rows by the SQLite library on the screen's open connection, or by libpq
// through a cursor on a connection opened beforehand, both in this process), End to the last row
// while the rows still load and after, the first rows of a typed filter, the longest wait of a
// keystroke, and the peak memory of the whole.
//   bench_selection --database sqlite:PATH
//   bench_selection --database postgresql://...
#include "BenchSupport.h"
#include "host/HostRegister.h"
#include "host/db/ADOIBQuery.h"
#include "host/db/DBGeral.h"
#include "host/dialogs/SelectionList.h"
#include "qbv27300/Cli_qbv27300.h"
#include "vcl/dialogs/Dialogs.h"
#include "vcl/dialogs/PickDialog.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <cstdio>
#include <libpq-fe.h>

namespace {

// The same through a libpq cursor on a connection opened beforehand: declaring, fetching `rows`
// rows, every value read.
double libpqFloorMs(const QString &url, const QString &sql, int rows)
{
    PGconn *conn = PQconnectdb(url.toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK)
        qFatal("libpq: %s", PQerrorMessage(conn));
    PQclear(PQexec(conn, "SET jit = off"));
    QElapsedTimer t;
    t.start();
    auto run = [&](const QByteArray &statement, ExecStatusType expected) {
        PGresult *r = PQexec(conn, statement.constData());
        if (PQresultStatus(r) != expected)
            qFatal("libpq: %s", PQerrorMessage(conn));
        return r;
    };
    PQclear(run("BEGIN READ ONLY", PGRES_COMMAND_OK));
    PQclear(run("DECLARE floor_cursor NO SCROLL CURSOR FOR " + sql.toUtf8(), PGRES_COMMAND_OK));
    PGresult *result = run("FETCH FORWARD " + QByteArray::number(rows) + " FROM floor_cursor", PGRES_TUPLES_OK);
    qint64 bytes = 0;
    for (int r = 0; r < PQntuples(result); ++r) {
        for (int c = 0; c < PQnfields(result); ++c)
            bytes += QString::fromUtf8(PQgetvalue(result, r, c), PQgetlength(result, r, c)).size();
    }
    const int n = PQntuples(result);
    const double ms = t.nsecsElapsed() / 1e6;
    PQclear(result);
    PQclear(run("COMMIT", PGRES_COMMAND_OK));
    PQfinish(conn);
    if (n < rows || bytes == 0)
        qFatal("the floor read %d rows", n);
    return ms;
}

// The longest single event delivered from the event loop while `watching`, and what it was.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!watching || depth > 0)
            return QApplication::notify(receiver, event);
        ++depth;
        QElapsedTimer t;
        t.start();
        const int type = int(event->type());
        const char *kind = receiver->metaObject()->className();
        const bool result = QApplication::notify(receiver, event);
        --depth;
        const double ms = t.nsecsElapsed() / 1e6;
        if (ms > longest) {
            longest = ms;
            longestType = type;
            longestReceiver = kind;
        }
        return result;
    }
    bool watching = false;
    int depth = 0;
    double longest = 0;
    int longestType = 0;
    QByteArray longestReceiver;
};

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    TimedApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption database(
        QStringLiteral("database"), QStringLiteral("sqlite:PATH or postgresql://..."), QStringLiteral("url"));
    parser.addOption(database);
    parser.process(app);
    const QString url = parser.value(database);
    const bool postgres = url.startsWith(QStringLiteral("postgresql:")) || url.startsWith(QStringLiteral("postgres:"));
    if (!url.startsWith(QStringLiteral("sqlite:")) && !postgres)
        qFatal("bench_selection needs --database sqlite:PATH or postgresql://...");
    const QString path = postgres ? QString() : url.mid(7);

    if (!bench::openScreen(url, "bench_selection"))
        return 1;
    auto *clients = qobject_cast<host::TADOIBQuery *>(frmConsOrca->FindComponent(QStringLiteral("qryCliente")));
    const QString sql = clients->SqlText();
    // The floor once untimed, so that both sides find the pages they read already in memory.
    if (postgres)
        libpqFloorMs(url, sql, host::TADOIBDataSet::FirstWindow);
    else
        bench::sqliteFloorMs(host::dtmDBGeral->adcGeral, sql, host::TADOIBDataSet::FirstWindow);
    const long before = bench::statusKb("VmRSS:");
    bench::resetPeak();

    // What the client lookup does: open the query, then the dialog over it. The data path is
    // the open and the rows of the first screenful as the dialog reads them; the widgets and
    // their first paint come after it and are shown apart.
    QElapsedTimer t;
    t.start();
    clients->Open();
    const double opened = t.nsecsElapsed() / 1e6;
    auto list = std::make_unique<host::SelectionList>(clients->Rows(), QStringLiteral("CDCLIENTE"));
    const double listed = t.nsecsElapsed() / 1e6;
    t.restart();
    vcl::PickRequest request;
    request.title = QStringLiteral("Cliente");
    request.multiSelect = true;
    request.list = list.get();
    vcl::PickDialog dialog(request);
    const double constructed = t.nsecsElapsed() / 1e6;
    t.restart();
    dialog.show();
    QTableView *view = dialog.view();
    view->viewport()->grab();
    const double painted = t.nsecsElapsed() / 1e6;
    const int screenful = std::max(1, view->viewport()->height() / view->verticalHeader()->defaultSectionSize() + 1);
    // The rows of that screenful read through the list, as the paint reads them (the list keeps
    // no converted cells, so reading them again costs what the paint paid).
    t.restart();
    qint64 cellBytes = 0;
    for (int r = 0; r < screenful; ++r) {
        for (int c = 0; c < list->columnCount(); ++c)
            cellBytes += list->index(r, c).data().toString().size();
    }
    const double rowsRead = t.nsecsElapsed() / 1e6;
    const double dataPath = listed + rowsRead;
    const double floor = postgres ? libpqFloorMs(url, sql, screenful)
                                  : bench::sqliteFloorMs(host::dtmDBGeral->adcGeral, sql, screenful);
    if (cellBytes == 0)
        qFatal("the first screenful is empty");

    // End at once, while the rows are still arriving: the last rows are read apart and shown
    // after the rows read so far; the key that is current then must be the last of all.
    t.restart();
    QTest::keyClick(dialog.filterEdit(), Qt::Key_End);
    const double endKey = t.nsecsElapsed() / 1e6;
    const int rowsAtKey = list->rowCount();
    const QString statusAtKey = dialog.statusLabel()->text();
    double longestEvent = 0;
    app.watching = true;
    double endShown = -1;
    QString keyShownAtEnd;
    auto currentKey = [&] { return view->model()->index(view->currentIndex().row(), 0).data().toString(); };
    while (list->Loading()) {
        QElapsedTimer e;
        e.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        longestEvent = std::max(longestEvent, e.nsecsElapsed() / 1e6);
        if (endShown < 0 && dialog.shownRows() > list->rowCount()) {
            view->viewport()->grab();
            endShown = t.nsecsElapsed() / 1e6;
            keyShownAtEnd = currentKey();
        }
    }
    QCoreApplication::processEvents();
    app.watching = false;
    const double endWhileLoading = t.nsecsElapsed() / 1e6;
    const bool atEnd = view->currentIndex().row() == list->rowCount() - 1;
    const QString lastKey = list->index(list->rowCount() - 1, 0).data().toString();
    if (endShown < 0) {
        // Every row came before the last rows read apart: End showed the last row on arriving.
        endShown = endWhileLoading;
        keyShownAtEnd = currentKey();
    }
    if (keyShownAtEnd != lastKey)
        qFatal("End showed %s, not the last row %s", qPrintable(keyShownAtEnd), qPrintable(lastKey));
    QTest::keyClick(view, Qt::Key_Home);
    t.restart();
    QTest::keyClick(view, Qt::Key_End);
    view->viewport()->grab();
    const double endLoaded = t.nsecsElapsed() / 1e6;
    if (!atEnd || view->currentIndex().row() != list->rowCount() - 1)
        qFatal("End did not reach the last row");

    // A filter typed key by key; the time from the last key to the first rows shown, and the
    // longest a key, or any event while the search ran, kept the GUI thread.
    const QString needle = list->index(list->rowCount() - 5, 0).data().toString();
    dialog.filterEdit()->setFocus();
    double longestKey = 0;
    double longestSearchEvent = 0;
    auto pump = [&](int ms) {
        QElapsedTimer e;
        e.start();
        while (e.elapsed() < ms) {
            QElapsedTimer one;
            one.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            longestSearchEvent = std::max(longestSearchEvent, one.nsecsElapsed() / 1e6);
        }
    };
    for (const QChar c : needle) {
        QElapsedTimer k;
        k.start();
        QTest::keyClicks(dialog.filterEdit(), QString(c));
        longestKey = std::max(longestKey, k.nsecsElapsed() / 1e6);
        pump(5);
    }
    t.restart();
    while (dialog.shownRows() == 0 && dialog.searching()) {
        QElapsedTimer one;
        one.start();
        QCoreApplication::processEvents();
        longestSearchEvent = std::max(longestSearchEvent, one.nsecsElapsed() / 1e6);
    }
    view->viewport()->grab();
    const double firstMatch = t.nsecsElapsed() / 1e6;
    const int matchesAtFirst = dialog.shownRows();
    while (dialog.searching())
        QCoreApplication::processEvents();
    const double wholeSearch = t.nsecsElapsed() / 1e6;
    const long peak = bench::statusKb("VmHWM:");

    std::printf("client selection dialog on %s (%d rows)\n",
        qPrintable(postgres ? host::dtmDBGeral->adcGeral->DisplayUrl() : path), list->rowCount());
    std::printf("  %-62s %10s %10s\n", "", "ms", "aim");
    std::printf("  %-62s %10.2f\n", "data path: open + the first screenful's rows", dataPath);
    std::printf("  %-62s %10.2f\n", "  of which the query's open (first window)", opened);
    std::printf("  %-62s %10.2f\n",
        postgres ? "floor: the same text read to as many rows by a libpq cursor"
                 : "floor: the same text read to as many rows by SQLite",
        floor);
    std::printf("  %-62s %10.2fx %9s\n", "ratio (data path / floor)", floor > 0 ? dataPath / floor : 0.0, "<= 2x");
    std::printf("  %-62s %10.2f\n", "dialog's widgets built", constructed);
    std::printf("  %-62s %10.2f\n", "dialog shown and first painted", painted);
    std::printf(
        "  %-62s %10.2f\n", "open to the first screenful painted (all of the above)", dataPath + constructed + painted);
    std::printf("  (a screenful: %d rows)\n", screenful);
    std::printf("  %-62s %10.2f\n", "End at once (rows still loading): the key", endKey);
    std::printf("  %-62s %10d\n", "  rows read at the key", rowsAtKey);
    std::printf("  (status at the key: \"%s\")\n", qPrintable(statusAtKey));
    std::printf("  %-62s %10.2f %10s\n", "End at once: the very last row shown and current", endShown, "< 1000");
    std::printf("  %-62s %10.0f\n", "  ... every row read, the list whole again", endWhileLoading);
    std::printf("  %-62s %10.2f %10s\n", "End with every row read", endLoaded, "< 1000");
    std::printf("  %-62s %10.2f\n", "  longest pass of the events waiting, while reading", longestEvent);
    std::printf("  %-62s %10.2f\n", "  longest single event while reading", app.longest);
    std::printf("  (that event: type %d to a %s)\n", app.longestType, app.longestReceiver.constData());
    std::printf("  %-62s %10.2f %10s\n", "filter: last key to the first rows shown", firstMatch, "< 300");
    std::printf("  %-62s %10.2f\n", "  ... to the whole list searched", wholeSearch);
    std::printf("  %-62s %10.2f\n", "  longest keystroke", longestKey);
    std::printf("  %-62s %10.2f\n", "  longest event while searching", longestSearchEvent);
    std::printf("  (filter \"%s\": %d rows at first)\n", qPrintable(needle), matchesAtFirst);
    std::printf("  %-62s %10.1f %10s\n", "peak memory (MB, process, VmHWM)", peak / 1024.0, "< 200");
    std::printf("  %-62s %10.1f\n", "  of which before the dialog (MB)", before / 1024.0);
    std::printf("  %-62s %10.1f\n", "  the rows' store (MB)", list->StoredBytes() / 1048576.0);
    std::printf("  %-62s %10.1f\n", "  now: anonymous (MB)", bench::statusKb("RssAnon:") / 1024.0);
    std::printf("  %-62s %10.1f\n", "  now: file pages mapped, the database's among them (MB)",
        bench::statusKb("RssFile:") / 1024.0);
    dialog.hide();
    list.reset();
    delete frmConsOrca->Frame();
    return 0;
}
