// The report "Orçamentos por data do evento" over a large database, every quote of branch 0001 in
// every status, exported from one run that lays out no pages: to CSV, to XLSX, and to both from
// one read, each beside its floor (the same query's rows read through the same runner in the same
// process, every value taken); the peak memory of each export, each in a process of its own.
//   bench_export --database sqlite:PATH --reports DIR
#include "BenchSupport.h"
#include "host/screens/DadosGerRel.h"
#include "report/QueryRunner.h"
#include "report/ReportDefinition.h"
#include "report/ReportDesigner.h"
#include "report/ReportRun.h"
#include "report/TableExport.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The program runs in two roles. Without --measure, main starts itself through child once for the
// floor and once for each kind of export, and turns the returned figures into rates. With
// --measure, measure fills in the screen through preparedScreen, does one reading or export, and
// prints a single line of figures that child parses. The floor has to run first, because its time
// is subtracted from that of the exports.
const QString title = QStringLiteral("Orçamentos por data do evento");

// Returns null when the screen did not open, and also when the form has no designer named
// rpddPadrao; measure ends with 1 in both cases. The pointer is found among the form's children,
// so the caller must not delete it.
report::TReportDesignerDialog *preparedScreen(const QString &url, const QString &reports)
{
    host::TfrmDadosGerRel::SetReportsDirectory(reports);
    if (!bench::openScreen(url, "bench_export"))
        return nullptr;
    QObject *form = frmConsOrca;
    // setProperty returns false for a property the class does not declare, so a renamed property
    // stops the run just as a missing control does, instead of leaving a filter unset and
    // measuring other rows.
    auto set = [form](const char *name, const char *property, const QVariant &value) {
        QObject *part = form->findChild<QObject *>(QString::fromLatin1(name));
        if (!part || !part->setProperty(property, value))
            qFatal("the screen has no %s", name);
    };
    set("medCdFilial", "Text", QStringLiteral("0001"));
    set("depDeEvento", "Text", QStringLiteral("01/01/1990"));
    set("depAteEvento", "Text", QStringLiteral("31/12/2099"));
    for (const char *box : { "chbPendente", "chbAprovado", "chbFechado", "chbProducao", "chbMateriais", "chbTotalmente",
             "chbEncerrado", "chbCancelado" })
        set(box, "Checked", true);
    return form->findChild<report::TReportDesignerDialog *>(QStringLiteral("rpddPadrao"));
}

// One export in this process: `kind` csv, xlsx, both or floor; the figures on one line.
int measure(const QString &url, const QString &reports, const QString &kind)
{
    report::TReportDesignerDialog *designer = preparedScreen(url, reports);
    if (!designer)
        return 1;
    QTemporaryDir out;
    // The screen is already open here, so the peak restarts from the resident size with the screen
    // loaded, not from zero.
    bench::resetPeak();
    QElapsedTimer clock;
    // Loading the report and opening its query are inside the timing for every kind, the floor
    // included, so they largely cancel out when main subtracts the floor.
    clock.start();
    std::unique_ptr<report::TReportDefinition> definition = designer->LoadReport(title);
    std::unique_ptr<report::RowCursor> rows = designer->OpenQuery(*definition);
    qint64 read = 0;
    qint64 bytes = 0;
    if (kind == QStringLiteral("floor")) {
        // Every value taken, as an export takes them.
        const int columns = int(rows->columns().size());
        // The sum makes the loop convert each value to text, and a zero total shows that no data
        // was read.
        qint64 chars = 0;
        while (rows->next()) {
            for (int c = 0; c < columns; ++c)
                chars += rows->value(c).toString().size();
            ++read;
        }
        if (chars == 0)
            qFatal("the floor read no data");
    } else {
        // The run takes over both the definition and the cursor; from here on the definition is
        // reached only through run.definition().
        report::ReportRun run(std::move(definition), std::move(rows));
        std::vector<std::unique_ptr<report::TableExport>> exports;
        // Each test excludes the other format, so "csv" passes only this one, "xlsx" only the
        // next, and "both" passes the two and feeds both files from one read.
        if (kind != QStringLiteral("xlsx"))
            exports.push_back(report::TableExport::make(
                report::TableExport::Kind::Csv, out.filePath(QStringLiteral("x.csv")), run.definition(), {}));
        if (kind != QStringLiteral("csv"))
            exports.push_back(report::TableExport::make(
                report::TableExport::Kind::Xlsx, out.filePath(QStringLiteral("x.xlsx")), run.definition(), {}));
        for (const auto &e : exports)
            run.addRowListener(e.get());
        run.setLayingOutPages(false);
        // A failure is kept in the run, not thrown by advance, so it has to be checked after the
        // loop. Rethrown, it leaves measure before the figures are printed, and child then sees no
        // rows.
        while (!run.advance()) { }
        if (run.failure())
            std::rethrow_exception(run.failure());
        // The files are finished before their sizes are taken, and inside the timing.
        report::finishExports(exports, true);
        read = run.document().rows;
        for (const auto &e : exports)
            bytes += QFileInfo(e->path()).size();
    }
    const double ms = clock.nsecsElapsed() / 1e6;
    // child splits this line at single spaces and then at '=', so a key or value must contain
    // neither.
    std::printf("rows=%lld ms=%.1f peak=%ld bytes=%lld\n", static_cast<long long>(read), ms, bench::statusKb("VmHWM:"),
        static_cast<long long>(bytes));
    std::fflush(stdout);
    return 0;
}

struct Figures
{
    double rows = 0, ms = 0, peakKb = 0, bytes = 0;
};

// Waits without a time limit. Empty output still splits into one empty piece, whose value reads as
// 0, so rows stays 0 and the check below stops the program with the child's error text.
Figures child(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(-1);
    Figures f;
    for (const QByteArray &pair : process.readAllStandardOutput().trimmed().split(' ')) {
        const QList<QByteArray> kv = pair.split('=');
        const double v = kv.value(1).toDouble();
        if (kv[0] == "rows")
            f.rows = v;
        else if (kv[0] == "ms")
            f.ms = v;
        else if (kv[0] == "peak")
            f.peakKb = v;
        else if (kv[0] == "bytes")
            f.bytes = v;
    }
    if (process.exitCode() != 0 || f.rows == 0)
        qFatal(
            "bench_export %s failed: %s", qPrintable(arguments.join(u' ')), process.readAllStandardError().constData());
    return f;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({ { QStringLiteral("database"), QStringLiteral("Database URL."), QStringLiteral("URL") },
        { QStringLiteral("reports"), QStringLiteral("Reports folder."), QStringLiteral("DIR") },
        { QStringLiteral("measure"), QStringLiteral("One export in this process."), QStringLiteral("KIND") } });
    parser.process(app);
    const QString url = parser.value(QStringLiteral("database"));
    const QString reports = parser.value(QStringLiteral("reports"));
    if (parser.isSet(QStringLiteral("measure")))
        return measure(url, reports, parser.value(QStringLiteral("measure")));

    // The list ends with --measure, so the kind appended to it becomes that option's value.
    const QStringList base { QStringLiteral("--database"), url, QStringLiteral("--reports"), reports,
        QStringLiteral("--measure") };
    const Figures floor = child(app.applicationFilePath(), base + QStringList { QStringLiteral("floor") });
    std::printf("bench_export: \"%s\", %.0f quotes\n", qPrintable(title), floor.rows);
    std::printf("  floor: rows read        %8.1f ms   %9.0f rows/s   peak %.1f MB\n", floor.ms,
        floor.rows / floor.ms * 1000, floor.peakKb / 1024);
    for (const char *kind : { "csv", "xlsx", "both" }) {
        const Figures f = child(app.applicationFilePath(), base + QStringList { QString::fromLatin1(kind) });
        // What the export adds to reading the rows, as a rate of its own.
        const double own = std::max(f.ms - floor.ms, 0.001);
        // With 100,000 rows in 5,000 ms and a floor of 2,000 ms, the whole rate is 20,000 rows/s
        // and the rate beyond the floor is 100,000 / 3,000 * 1000, about 33,333. The lower bound
        // of 0.001 ms keeps the divisor positive when an export is no slower than the floor.
        std::printf("  %-4s                    %8.1f ms   %9.0f rows/s   beyond the floor %9.0f rows/s, peak %.1f MB, "
                    "%.1f MB written\n",
            kind, f.ms, f.rows / f.ms * 1000, f.rows / own * 1000, f.peakKb / 1024, f.bytes / 1e6);
    }
    return 0;
}
