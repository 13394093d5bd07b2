#pragma once

#include "report/PartialFile.h"
#include "report/ReportLayout.h"
#include "report/report_export.h"

#include <QDataStream>
#include <QString>
#include <QTemporaryFile>
#include <memory>
#include <vector>

namespace report {

class ReportRun;

// How a CSV file is written: `;` between values and a decimal comma, as Brazilian spreadsheets
// read them, or `,` and a decimal point; a byte order mark for the programs that need one to
// take the text as UTF-8.
struct CsvOptions
{
    QChar separator = u';';
    bool decimalComma = true;
    bool byteOrderMark = false;
};

// A report's rows as a table, for the files that take the rows rather than the pages: a column
// per field of the detail band, in the order the report prints them, captioned by the column
// heading above it; a heading with no field under it (a column only totals fill) is a column too.
struct ExportColumn
{
    QString caption;
    int column = -1; // of the query; -1 for a heading alone
    DisplayFormat format;
    double left = 0, width = 0; // millimetres, as printed
    double fontSize = 8;
};

// Writes a run's rows to a file as they are read, under a hidden partial name, and puts it in its
// place once the run ends whole (PartialFile): a cancelled or failed run leaves no file. A
// file that cannot be written stops the writing; the run reads on, and finish() tells it.
class REPORT_EXPORT TableExport : public RowListener
{
public:
    enum class Kind { Csv, Xlsx };
    static std::unique_ptr<TableExport> make(Kind kind, const QString &path, const TReportDefinition &definition,
        const QStringList &filters, const CsvOptions &csv = {});
    ~TableExport() override;

    QString path() const { return m_path; }
    // After a run that ended whole: the file in its place, or vcl::Exception naming it.
    void finish();
    // The run did not end: no file.
    void cancel();

protected:
    TableExport(const QString &path, const TReportDefinition &definition);
    void begin(const QStringList &columns) override;
    // Writes what remains and closes; false with the reason in `why`.
    virtual bool close(QString &why) = 0;
    virtual void discard() = 0;
    void failed(const QString &why);
    bool writing() const { return !m_failed; }
    // The query's column of that name, in any case; -1 when it has none.
    int queryColumn(const QString &name) const;

    const TReportDefinition &m_definition;
    QString m_path;
    PartialFile m_file;
    std::vector<ExportColumn> m_columns;
    std::vector<QString> m_queryColumns;

private:
    QString m_error;
    bool m_failed = false;
};

// A run's rows kept aside as they are read, in a temporary file only this user reads, gone with
// it: an export from the preview writes the rows the preview shows, with no second query.
class REPORT_EXPORT RowSpool : public RowListener
{
public:
    void begin(const QStringList &columns) override;
    void row(const std::vector<QVariant> &values) override;
    // Whether every row so far was kept.
    bool ok() const { return m_begun && !m_failed; }
    // The rows kept, from the first; nullptr when they were not all kept.
    std::unique_ptr<RowCursor> read();

private:
    QTemporaryFile m_file;
    QDataStream m_out;
    QStringList m_columns;
    qint64 m_rows = 0;
    bool m_begun = false;
    bool m_failed = false;
};

// Files a print goes to besides the printer, or instead of it, set in advance by a dialog service
// that prints with no one to ask (a batch run's --csv and --xlsx).
class REPORT_EXPORT PresetExports
{
public:
    struct Target
    {
        TableExport::Kind kind;
        QString path;
        CsvOptions csv;
    };
    virtual ~PresetExports() = default;
    virtual std::vector<Target> presetExports() const = 0;
    // False when the files are all the print makes: its pages are not laid out then.
    virtual bool printsPages() const = 0;
};

// The exports a preset dialog service asks of a run; none when it asks none.
REPORT_EXPORT std::vector<std::unique_ptr<TableExport>> presetExports(const ReportRun &run, bool &printsPages);
// Ends exports that listened to a run: in place when the run ended whole, else gone.
REPORT_EXPORT void finishExports(std::vector<std::unique_ptr<TableExport>> &exports, bool whole);

// Writes the run's rows to each file as the run reads them, under the progress service titled
// `title`; the files appear whole or not at all. False when the user stopped it. A run that fails
// raises its error; a file that cannot be written vcl::Exception naming it, and then none of them
// is left.
REPORT_EXPORT bool writeExports(
    ReportRun &run, std::vector<std::unique_ptr<TableExport>> exports, const QString &title);

} // namespace report
