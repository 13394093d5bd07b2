// A report definition: read, written back and read again to the same text, laid out over a few
// rows of every column it names, and written to a PDF whose structure is checked.
#include "FuzzApp.h"
#include "PdfCheck.h"
#include "report/PdfWriter.h"
#include "report/QueryRunner.h"
#include "report/ReportDefinition.h"
#include "report/ReportLayout.h"
#include "report/ReportRegister.h"
#include "report/ReportRender.h"
#include "vcl/kernel/SysUtils.h"

#include <QBuffer>
#include <QDateTime>

namespace {

const QString Source = QStringLiteral("fuzz.rpt");

// Rows whose columns take turns at being numbers, texts, dates and nulls, with groups that change
// every few rows.
class Rows : public report::RowCursor
{
public:
    explicit Rows(QStringList columns)
        : m_columns(std::move(columns))
    {
    }
    QStringList columns() const override { return m_columns; }
    bool next() override { return ++m_row < 40; }
    QVariant value(int column) const override
    {
        const int group = m_row / (column % 5 + 1);
        switch (column % 4) {
        case 0:
            return group * 1234.5678 - 5000;
        case 1:
            return QStringLiteral("Confraternização Empresarial nº %1").arg(group);
        case 2:
            return QDateTime(QDate(2024, 1, 1).addDays(group), QTime(10, 30));
        default:
            return group % 3 ? QVariant(group) : QVariant();
        }
    }

private:
    QStringList m_columns;
    int m_row = -1;
};

// The columns the definition names, as a query that gives them all would name them.
QStringList columnsOf(const report::TReportDefinition &definition)
{
    QStringList columns;
    for (const report::TReportBand *band : definition.Bands()) {
        if (!band->GroupExpression().trimmed().isEmpty())
            columns << band->GroupExpression().trimmed();
        for (const report::TReportElement *e : band->Elements()) {
            if (auto *field = qobject_cast<const report::TReportField *>(e); field && !field->FieldName().isEmpty())
                columns << field->FieldName().trimmed(); // as a query names its columns
        }
    }
    columns.removeDuplicates();
    return columns;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv);
    report::registerClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::unique_ptr<report::TReportDefinition> definition;
    try {
        definition = report::TReportDefinition::fromText(fuzz::text(data, size), Source);
    } catch (const vcl::EReadError &e) {
        fuzz::refused(e);
        return 0;
    }

    // What the reader takes, the writer writes so that it reads back the same.
    const QString written = definition->toText();
    try {
        if (report::TReportDefinition::fromText(written, Source)->toText() != written)
            fuzz::broken("the written report reads back differently", written);
    } catch (const vcl::EReadError &e) {
        fuzz::broken("the written report does not read", e.Message() + "\n" + written);
    }

    // A definition the reader takes lays out over rows that have its columns, and writes.
    try {
        Rows rows(columnsOf(*definition));
        const report::ReportDocument document = report::layoutReport(*definition, rows);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            report::PdfWriter writer(buffer, document.pageSize, document.title, QStringLiteral("fuzz"));
            for (int page = 0; page < document.pageCount(); ++page)
                report::paintPage(document, page, writer);
            writer.finish(document.pageCountText());
            if (!writer.ok())
                fuzz::broken("the PDF writer failed on a buffer", written);
        }
        fuzz::checkPdf(buffer.data(), document.pageCount());
    } catch (const vcl::Exception &e) {
        fuzz::broken("a report the reader took did not run", e.Message() + "\n" + written);
    }
    return 0;
}
