// A sample report over every quote of branch 1: the time to its first page (what Preview waits
// for), the whole layout beside a floor (the same rows read through the same cursor, with no
// layout), pages a second, and the peak memory of the layout.
//   bench_report --database sqlite:PATH [--report TITLE]
#include "BenchSupport.h"
#include "host/db/ReportQueryRunner.h"
#include "report/QueryRunner.h"
#include "report/ReportDesigner.h"
#include "report/ReportLayout.h"
#include "vcl/kernel/SysUtils.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <cstdio>

namespace {

// Every quote of the branch: no other filter narrows the rows.
void bindAll(QObject *, vcl::TParams *params, bool &)
{
    auto set = [&](const char *name, const QVariant &value) {
        if (vcl::TParam *p = params->FindParam(QLatin1String(name))) {
            if (value.metaType().id() == QMetaType::Double)
                p->SetAsDateTime(value.toDouble());
            else
                p->SetAsVariant(value);
        }
    };
    set("P_CDFILIAL", QStringLiteral("0001"));
    set("P_TNRORCAEVENTO", QStringLiteral("T"));
    set("P_NRORCAEVENTOINI", QString());
    set("P_NRORCAEVENTOFIN", QString());
    set("P_TDTEVENTO", QStringLiteral("T"));
    set("P_DTINICIAL", 0.0);
    set("P_DTFINAL", 0.0);
    set("P_TCLIENTE", QStringLiteral("T"));
    set("P_CLIENTE", QString());
    set("P_TTIPOEVENTO", QStringLiteral("T"));
    set("P_TIPOEVENTO", QString());
    set("P_IDSITUORCEVE", QStringLiteral("12345678"));
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({ QStringLiteral("database"), QStringLiteral("The database URL."), QStringLiteral("url") });
    parser.addOption({ QStringLiteral("report"), QStringLiteral("The sample report's title."), QStringLiteral("title"),
        QStringLiteral("Orçamentos por cliente") });
    parser.process(app);
    vcl::initialize();
    host::registerClasses();
    try {
        host::TdtmDBGeral::open(parser.value(QStringLiteral("database")));
        host::ReportQueryRunner runner;
        report::TReportDesignerDialog dialog;
        dialog.SetReportDirectory(QStringLiteral(DEMO_REPORTS "/QBV273"));
        dialog.SetRunner(&runner);
        dialog.BeforeGetQueryParams = bindAll;
        const QString title = parser.value(QStringLiteral("report"));

        // The floor first, so that the file's pages are as warm for the layout as for it.
        QElapsedTimer t;
        t.start();
        qint64 floorRows = 0;
        {
            const auto definition = dialog.LoadReport(title);
            const auto rows = dialog.OpenQuery(*definition);
            const int columns = int(rows->columns().size());
            while (rows->next()) {
                for (int c = 0; c < columns; ++c)
                    rows->value(c);
                ++floorRows;
            }
        }
        const double floorMs = t.nsecsElapsed() / 1e6;

        const long before = bench::statusKb("VmRSS:");
        bench::resetPeak();
        t.restart();
        report::ReportLayouter layouter(dialog.LoadReport(title), dialog.OpenQuery(*dialog.LoadReport(title)));
        while (!layouter.finished() && layouter.pagesDone() < 1)
            layouter.step(std::chrono::milliseconds(25));
        const double firstMs = t.nsecsElapsed() / 1e6;
        layouter.runToEnd();
        const double layoutMs = t.nsecsElapsed() / 1e6;
        const long peak = bench::statusKb("VmHWM:");
        const report::ReportDocument &doc = layouter.document();
        if (doc.rows != floorRows || !layouter.error().isEmpty())
            qFatal("laid out %lld rows of %lld: %s", doc.rows, floorRows, qPrintable(layouter.error()));
        std::printf("report '%s': %lld rows, %d pages\n", qPrintable(title), doc.rows, doc.pageCount());
        std::printf("  first page:   %8.1f ms\n", firstMs);
        std::printf("  whole layout: %8.1f ms (%.0f pages/s); floor, the rows read alone: %.1f ms\n", layoutMs,
            doc.pageCount() / (layoutMs / 1000), floorMs);
        std::printf("  memory: %.1f MB before, peak %.1f MB (%.0f bytes a page)\n", before / 1024.0, peak / 1024.0,
            (peak - before) * 1024.0 / std::max(1, doc.pageCount()));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_report: %s\n", qPrintable(vcl::ExceptionMessage(e)));
        return 1;
    }
    return 0;
}
