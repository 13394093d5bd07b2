// Lays out a report definition over generated rows and writes its PDF as a batch run does, each
// page written and let go as it is laid out: the
// test of bounded definitions runs it under a memory cap. Arguments: the definition, the number
// of rows, the PDF. Every column the definition names holds a 40-character text.
#include "ScriptedDialogs.h"
#include "report/PdfWriter.h"
#include "report/QueryRunner.h"
#include "report/ReportLayout.h"
#include "report/ReportRegister.h"
#include "report/ReportRun.h"
#include "vcl/kernel/SysUtils.h"

#include <QCoreApplication>
#include <cstdio>
#include <new>

namespace {

class TextRows : public report::RowCursor
{
public:
    TextRows(QStringList columns, qint64 rows)
        : m_columns(std::move(columns))
        , m_rows(rows)
    {
    }
    QStringList columns() const override { return m_columns; }
    bool next() override { return ++m_row < m_rows; }
    QVariant value(int column) const override
    {
        return QStringLiteral("Confraternização %1 coluna %2 linha").arg(m_row, 8, 10, QLatin1Char('0')).arg(column, 2);
    }

private:
    QStringList m_columns;
    qint64 m_rows;
    qint64 m_row = -1;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // No window: the run's progress goes to a service that shows nothing, as in the batch.
    const ScriptedDialogs::Scope dialogs;
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: report_under_cap DEFINITION ROWS PDF\n");
        return 2;
    }
    try {
        report::registerClasses();
        auto definition = report::TReportDefinition::fromFile(args.at(1));
        QStringList columns;
        for (const report::TReportBand *band : definition->Bands()) {
            for (const report::TReportElement *e : band->Elements()) {
                if (auto *field = qobject_cast<const report::TReportField *>(e); field && !field->FieldName().isEmpty())
                    columns << field->FieldName();
            }
        }
        columns.removeDuplicates();
        report::ReportRun run(std::move(definition),
            std::make_unique<TextRows>(columns, args.at(2).toLongLong()));
        if (!report::writePdfRun(run, args.at(3), args.at(1)))
            return 1;
        std::printf("%d\n", run.document().pageCount());
        return 0;
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "out of memory\n");
    } catch (const vcl::Exception &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
    }
    return 1;
}
