// The report "Orçamentos por data do evento" over a large database, every quote of branch 0001 in
// every status: the first page laid out, the whole layout and the PDF of the whole, the layout
// beside its floor (the same query's rows read through the same runner in the same process to as
// many rows), the peak memory and its growth from a tenth of the quotes (each size in a process of
// its own), and the batch run as a whole process beside the sqlite3 shell writing the same query
// to CSV; with --huge, the batch run again over ten times the quotes, whose peak memory should
// not grow with them.
//   bench_report --database sqlite:PATH --small sqlite:PATH --reports DIR --backoffice PROGRAM
//                [--huge sqlite:PATH]
#include "BenchSupport.h"
#include "host/screens/DadosGerRel.h"
#include "report/QueryRunner.h"
#include "report/ReportDesigner.h"
#include "report/ReportLayout.h"
#include "report/ReportPreview.h"
#include "report/ReportRender.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

// The program starts itself with --measure on the small database and then on the large one, each
// in a new process whose output goes to a file. There, measure presses Preview on the screen,
// times the layout, the floors and the PDF, and prints the figures along with the SQL that was
// run. The parent reads them back with readFigures, then uses that SQL to time the sqlite3 shell
// beside the batch program. All these processes go through spawn, which passes on this environment
// and reports time, peak memory and exit status.
extern char **environ;

namespace {

const QString title = QStringLiteral("Orçamentos por data do evento");

// The screen's runner, keeping the last statement and values it ran.
class RecordingRunner : public report::QueryRunner
{
public:
    // Only a reference is kept, so the wrapped runner must outlive this object.
    explicit RecordingRunner(report::QueryRunner &inner)
        : m_inner(inner)
    {
    }
    QString engineName() const override { return m_inner.engineName(); }
    QString placeholder(int n) const override { return m_inner.placeholder(n); }
    QString listSubselect(int n) const override { return m_inner.listSubselect(n); }
    // The statement and values are stored before the call is passed on. measure later replays them
    // for the floors and writes them out for the shell.
    std::unique_ptr<report::RowCursor> open(const QString &statement, const QVariantList &values) override
    {
        lastStatement = statement;
        lastValues = values;
        return m_inner.open(statement, values);
    }
    report::QueryRunner *inner() const { return &m_inner; }
    QString lastStatement;
    QVariantList lastValues;

private:
    report::QueryRunner &m_inner;
};

// The statement with its values written in, for the sqlite3 shell; SQLite's `?` in order.
QString literalStatement(const QString &statement, const QVariantList &values)
{
    QString out;
    qsizetype next = 0;
    // Tells a placeholder from a question mark inside a text literal. A doubled quote within a
    // literal flips the flag twice and so leaves it as it was.
    bool quoted = false;
    for (QChar c : statement) {
        if (c == u'\'')
            quoted = !quoted;
        if (c != u'?' || quoted) {
            out += c;
            continue;
        }
        // Takes the values in order; past the end of the list, value() gives an invalid QVariant,
        // which is written as NULL. For example, "a = ? AND b = '?'" with the one value O'Brien
        // becomes "a = 'O''Brien' AND b = '?'".
        const QVariant v = values.value(next++);
        if (v.isNull())
            out += QStringLiteral("NULL");
        else if (v.metaType().id() == QMetaType::QDateTime)
            out += u'\'' + v.toDateTime().toString(Qt::ISODateWithMs) + u'\'';
        else if (v.metaType().id() == QMetaType::QDate)
            out += u'\'' + v.toDate().toString(Qt::ISODate) + u'\'';
        else if (v.metaType().id() == QMetaType::Int || v.metaType().id() == QMetaType::LongLong
            || v.metaType().id() == QMetaType::Double)
            out += v.toString();
        else
            out += u'\'' + v.toString().replace(u'\'', QStringLiteral("''")) + u'\'';
    }
    return out;
}

// Reads `rows` rows of a cursor, every column; the rows read.
qint64 readRows(report::RowCursor &cursor, qint64 rows)
{
    const int columns = int(cursor.columns().size());
    qint64 n = 0;
    qint64 chars = 0;
    // The count is tested first, so the cursor is not moved past the last row wanted. The result
    // is below `rows` only when the cursor ends early, which the callers treat as fatal.
    while (n < rows && cursor.next()) {
        for (int c = 0; c < columns; ++c)
            chars += cursor.value(c).toString().size();
        ++n;
    }
    if (chars == 0 && n > 0)
        qFatal("the floor read no data");
    return n;
}

// One size in this process: the figures on one line of `key=value` for the parent to read.
int measure(const QString &url, const QString &reports)
{
    host::TfrmDadosGerRel::SetReportsDirectory(reports);
    if (!bench::openScreen(url, "bench_report"))
        return 1;
    QObject *form = frmConsOrca;
    // setProperty returns false for an undeclared property, so a control that cannot take the
    // filter stops the run before anything is measured.
    auto set = [form](const char *name, const QVariant &value) {
        QObject *part = form->findChild<QObject *>(QString::fromLatin1(name));
        if (!part || !part->setProperty("Text", value))
            qFatal("the screen has no %s", name);
    };
    set("medCdFilial", QStringLiteral("0001"));
    set("depDeEvento", QStringLiteral("01/01/1990"));
    set("depAteEvento", QStringLiteral("31/12/2099"));
    for (const char *box : { "chbPendente", "chbAprovado", "chbFechado", "chbProducao", "chbMateriais", "chbTotalmente",
             "chbEncerrado", "chbCancelado" }) {
        QObject *part = form->findChild<QObject *>(QString::fromLatin1(box));
        if (!part || !part->setProperty("Checked", true))
            qFatal("the screen has no %s", box);
    }
    auto *designer = form->findChild<report::TReportDesignerDialog *>(QStringLiteral("rpddPadrao"));
    if (!designer || !designer->Runner())
        qFatal("the screen has no report designer");
    // The wrapper lives on this stack frame while the designer uses it, so the original runner
    // must be put back before a normal return.
    RecordingRunner runner(*designer->Runner());
    designer->SetRunner(&runner);
    // A missing combo box and a title that is not in the list both give -1 and end in the same
    // message.
    auto *names = form->findChild<QComboBox *>(QStringLiteral("cbbReportNames"));
    const int index = names ? names->findText(title) : -1;
    if (index < 0 || !names->setProperty("ItemIndex", index))
        qFatal("no report '%s'", qPrintable(title));

    // Preview pressed on the screen: the first page is the preview window opening with it, the
    // whole layout the preview done with its last page.
    QElapsedTimer clock;
    clock.start();
    // The signature must match the normalized form exactly, without spaces or argument names;
    // otherwise the index is -1.
    const int handler = form->metaObject()->indexOfMethod("sbtPreviewClick(QObject*)");
    if (handler < 0)
        qFatal("the screen has no Preview handler");
    // A direct connection runs the handler inside this call, so the preview window can be looked
    // for as soon as it returns.
    form->metaObject()->method(handler).invoke(
        form, Qt::DirectConnection, Q_ARG(QObject *, form->findChild<QObject *>(QStringLiteral("sbtPreview"))));
    report::ReportPreview *preview = nullptr;
    // The preview is looked for by type among all the widgets of the application, and the first
    // match is taken.
    for (QWidget *widget : QApplication::allWidgets()) {
        if ((preview = qobject_cast<report::ReportPreview *>(widget)))
            break;
    }
    if (!preview || preview->pagesShown() < 1)
        qFatal("Preview opened no page");
    const double firstPageMs = clock.nsecsElapsed() / 1e6;
    // Taken before the event loop runs again, because the row count grows while the preview goes
    // on. The first floor then reads exactly this many rows.
    const qint64 firstPageRows = preview->document().rows;
    // The rest of the layout advances while events are processed, so the loop must keep running
    // them; each call handles events for at most about 50 ms.
    while (preview->running())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const double layoutMs = clock.nsecsElapsed() / 1e6;
    const report::ReportDocument &document = preview->document();
    // A layout that stopped early would be compared with a floor over fewer rows, so only a
    // complete, uncancelled document is accepted.
    if (!document.complete || document.cancelled)
        qFatal("the preview did not lay out the whole report");

    // The floors: the same statement through the same runner, to as many rows.
    clock.restart();
    {
        // Passing the recorded members back through open assigns them to themselves, so they still
        // hold for the second floor and for the sql line. The block destroys the cursor before the
        // clock is read, which puts its closing inside the floor's time.
        const auto cursor = runner.open(runner.lastStatement, runner.lastValues);
        if (readRows(*cursor, firstPageRows) != firstPageRows)
            qFatal("the floor read fewer rows than the first page");
    }
    const double floorFirstMs = clock.nsecsElapsed() / 1e6;
    clock.restart();
    {
        const auto cursor = runner.open(runner.lastStatement, runner.lastValues);
        if (readRows(*cursor, document.rows) != document.rows)
            qFatal("the floor read fewer rows than the report");
    }
    const double floorAllMs = clock.nsecsElapsed() / 1e6;

    QTemporaryDir out;
    // Saved because resetPeak discards the peak of the preview and the floors; the figure printed
    // as peak is the larger of this one and the PDF's.
    const long peakBeforePdf = bench::statusKb("VmHWM:");
    const long beforePdf = bench::statusKb("VmRSS:");
    bench::resetPeak();
    clock.restart();
    report::writePdf(document, out.filePath(QStringLiteral("report.pdf")));
    const double pdfMs = clock.nsecsElapsed() / 1e6;
    const qint64 pdfBytes = QFileInfo(out.filePath(QStringLiteral("report.pdf"))).size();
    // The peak during the PDF less the resident size just before it: 162,000 kB after 150,000 kB
    // gives 12,000 kB.
    const long pdfGrowth = bench::statusKb("VmHWM:") - beforePdf;

    std::printf("rows=%lld pages=%d first=%.1f floorfirst=%.1f firstrows=%lld layout=%.1f floorall=%.1f pdf=%.1f "
                "pdfbytes=%lld pdfgrowth=%ld peak=%ld\n",
        static_cast<long long>(document.rows), document.pageCount(), firstPageMs, floorFirstMs,
        static_cast<long long>(firstPageRows), layoutMs, floorAllMs, pdfMs, static_cast<long long>(pdfBytes), pdfGrowth,
        std::max(peakBeforePdf, bench::statusKb("VmHWM:")));
    // The SQL contains spaces and '=' signs, so it gets a line of its own that readFigures does
    // not split. simplified() turns its line breaks into spaces, which keeps it on that one line.
    std::printf("sql=%s\n", qPrintable(literalStatement(runner.lastStatement, runner.lastValues).simplified()));
    std::fflush(stdout);
    designer->SetRunner(runner.inner()); // the screen outlives the wrapper
    return 0;
}

// The values of -1 remain when the process could not be started or waited for.
struct Process
{
    double ms = -1;
    long peakKb = -1;
    int status = -1;
};

// A whole process, its output to `output` (or inherited); its wall time and peak resident size.
Process spawn(const QStringList &arguments, const QString &output = {})
{
    // Owns the text that argv points into, so it must stay alive and unchanged until the process
    // has been started.
    std::vector<QByteArray> bytes;
    for (const QString &a : arguments)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    // posix_spawnp finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray out = output.toLocal8Bit();
    // Only standard output is redirected, replacing an existing file; standard error stays with
    // the parent, so a child's messages are still seen.
    if (!output.isEmpty())
        posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Process p;
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    // A name without a slash, such as sqlite3, is looked up in PATH, while a path is used as it
    // stands.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage {};
        // wait4 gives the resource usage of this one child, so peaks of earlier processes do not
        // mix in. Linux counts ru_maxrss in kB.
        if (wait4(pid, &status, 0, &usage) == pid) {
            p.ms = clock.nsecsElapsed() / 1e6;
            p.peakKb = usage.ru_maxrss;
            // A child ended by a signal gets status -1 but keeps its time and peak.
            p.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return p;
}

// An unreadable file gives an empty table, which main treats as a failed run.
QHash<QString, QString> readFigures(const QString &file)
{
    QFile f(file);
    QHash<QString, QString> figures;
    if (!f.open(QIODevice::ReadOnly))
        return figures;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("sql=")) {
            figures.insert(QStringLiteral("sql"), QString::fromUtf8(line.mid(4)));
            continue;
        }
        for (const QByteArray &pair : line.split(' ')) {
            // Pieces without a key before '=', such as the empty one after the last line break,
            // are skipped.
            const qsizetype eq = pair.indexOf('=');
            if (eq > 0)
                figures.insert(QString::fromLatin1(pair.left(eq)), QString::fromLatin1(pair.mid(eq + 1)));
        }
    }
    return figures;
}

// A missing or unreadable figure counts as 0.
double num(const QHash<QString, QString> &f, const char *key)
{
    return f.value(QString::fromLatin1(key)).toDouble();
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to come before QApplication, which picks its platform plugin when constructed. A
    // platform chosen by the caller is kept, and the processes started by spawn inherit the
    // setting.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption database(
        QStringLiteral("database"), QStringLiteral("sqlite:PATH, 100,000 quotes"), QStringLiteral("url"));
    const QCommandLineOption small(
        QStringLiteral("small"), QStringLiteral("sqlite:PATH, 10,000 quotes"), QStringLiteral("url"));
    const QCommandLineOption reports(QStringLiteral("reports"), QStringLiteral("report folder"), QStringLiteral("dir"));
    const QCommandLineOption backoffice(
        QStringLiteral("backoffice"), QStringLiteral("the program"), QStringLiteral("path"));
    const QCommandLineOption huge(
        QStringLiteral("huge"), QStringLiteral("sqlite:PATH, 1,000,000 quotes, for the batch run"), QStringLiteral("url"));
    const QCommandLineOption one(QStringLiteral("measure"), QStringLiteral("one size, in this process"));
    parser.addOptions({ database, small, reports, backoffice, huge, one });
    parser.process(app);
    // Comes before the check of the required options, because a measuring process is given only
    // the database and the reports folder.
    if (parser.isSet(one))
        return measure(parser.value(database), parser.value(reports));
    if (!parser.value(database).startsWith(QStringLiteral("sqlite:")) || !parser.isSet(small) || !parser.isSet(reports)
        || !parser.isSet(backoffice))
        qFatal("bench_report needs --database sqlite:PATH --small sqlite:PATH --reports DIR --backoffice PROGRAM");

    QTemporaryDir work;
    const QString self = QCoreApplication::applicationFilePath();
    QHash<QString, QString> figures[2];
    // The order matters below: figures[0] is the small database and figures[1] the large one.
    const QString urls[2] = { parser.value(small), parser.value(database) };
    for (int i = 0; i < 2; ++i) {
        const QString file = work.filePath(QStringLiteral("figures%1.txt").arg(i));
        const Process p = spawn({ self, QStringLiteral("--measure"), QStringLiteral("--database"), urls[i],
                                    QStringLiteral("--reports"), parser.value(reports) },
            file);
        figures[i] = readFigures(file);
        // Both conditions are needed, as a process may end with 0 yet leave no figures to read.
        if (p.status != 0 || figures[i].isEmpty())
            qFatal("the measuring run on %s failed", qPrintable(urls[i]));
    }
    const auto &big = figures[1];
    const double pages = num(big, "pages");
    std::printf(
        "Report \"%s\", %.0f rows, %.0f pages (%s)\n", qPrintable(title), num(big, "rows"), pages, qPrintable(urls[1]));
    std::printf("  first preview page      %8.1f ms   floor %8.1f ms (%.0f rows read)\n", num(big, "first"),
        num(big, "floorfirst"), num(big, "firstrows"));
    std::printf("  whole layout            %8.1f ms   floor %8.1f ms (all rows read)\n", num(big, "layout"),
        num(big, "floorall"));
    // The PDF time is in milliseconds, so 2,000 pages in 4,000 ms print as 500 pages/s.
    std::printf("  PDF of the whole        %8.1f ms   %.0f pages/s, %.1f MB\n", num(big, "pdf"),
        pages / (num(big, "pdf") / 1000), num(big, "pdfbytes") / 1e6);
    std::printf(
        "  PDF writer's own memory %8.1f MB   above the resident size before it\n", num(big, "pdfgrowth") / 1024);
    // The growth is the difference of the two processes' peaks: 210,000 kB against 180,000 kB
    // gives 30,000 / 1024, about 29.3 MB.
    std::printf("  peak memory             %8.1f MB   (%.0f rows: %.1f MB, growth %.1f MB)\n", num(big, "peak") / 1024,
        num(figures[0], "rows"), num(figures[0], "peak") / 1024, (num(big, "peak") - num(figures[0], "peak")) / 1024);

    // The batch run as a whole process, beside the sqlite3 shell writing the same rows to CSV.
    const QString path = urls[1].mid(7);
    const QString pdf = work.filePath(QStringLiteral("batch.pdf"));
    // The title, branch, dates and eight statuses repeat what measure sets on the screen, and must
    // change together with it, or the batch run and the preview cover different quotes. Each call
    // writes to the same PDF path, so a run's file size has to be read before the next run.
    const auto batchRun = [&](const QString &url) {
        return spawn({ parser.value(backoffice), QStringLiteral("report"), QStringLiteral("--database"), url,
            QStringLiteral("--reports"), parser.value(reports), QStringLiteral("--pdf"), pdf,
            QStringLiteral("--relatorio"), title, QStringLiteral("--filial"), QStringLiteral("0001"),
            QStringLiteral("--evento-de"), QStringLiteral("01/01/1990"), QStringLiteral("--evento-ate"),
            QStringLiteral("31/12/2099"), QStringLiteral("--situacoes"), QStringLiteral("1,2,3,4,5,6,7,8") });
    };
    const Process batch = batchRun(urls[1]);
    const QString csv = work.filePath(QStringLiteral("floor.csv"));
    // Runs the SQL recorded by the large measuring run, with its values written in. The shell
    // prints no header line by default, so the line ends counted below can be compared with the
    // report's rows.
    const Process shell = spawn({ QStringLiteral("sqlite3"), QStringLiteral("-readonly"), QStringLiteral("-csv"), path,
                                    big.value(QStringLiteral("sql")) },
        csv);
    QFile csvFile(csv);
    qint64 csvRows = 0;
    if (csvFile.open(QIODevice::ReadOnly))
        csvRows = csvFile.readAll().count('\n');
    std::printf("  batch run (process)     %8.1f ms   peak %.1f MB, exit %d, %.1f MB PDF\n", batch.ms,
        batch.peakKb / 1024.0, batch.status, QFileInfo(pdf).size() / 1e6);
    // A different row count is only noted in the text; it does not change the exit code.
    std::printf("  floor: sqlite3 to CSV   %8.1f ms   peak %.1f MB, exit %d, %lld rows%s\n", shell.ms,
        shell.peakKb / 1024.0, shell.status, static_cast<long long>(csvRows),
        csvRows == qint64(num(big, "rows")) ? "" : " (not the report's rows!)");
    // Starts at 0 so that leaving out --huge does not count as a failure.
    int hugeStatus = 0;
    if (parser.isSet(huge)) {
        const Process run = batchRun(parser.value(huge));
        hugeStatus = run.status;
        // The growth is measured against the batch run on the large database, not against the
        // small one.
        std::printf("  batch run, huge         %8.1f ms   peak %.1f MB, growth %.1f MB from the batch run above, exit %d, "
                    "%.1f MB PDF (%s)\n",
            run.ms, run.peakKb / 1024.0, (run.peakKb - batch.peakKb) / 1024.0, run.status, QFileInfo(pdf).size() / 1e6,
            qPrintable(parser.value(huge)));
    }
    // Succeeds only when the batch run, the shell and, if asked for, the huge run all ended with
    // 0. The times and memory figures are printed but not judged.
    return batch.status == 0 && shell.status == 0 && hugeStatus == 0 ? 0 : 1;
}
