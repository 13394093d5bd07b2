#pragma once

#include "report/report_export.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QString>

namespace report {

class TReportDefinition;
struct LayoutOptions;

// The printer and page a user chose for one report: kept per report, read by every run of it (the
// preview's sheet, Print, a batch run). A setup never chosen changes nothing.
struct REPORT_EXPORT PrintSetup
{
    QString printer; // empty: the system's default
    QPageSize paper; // invalid: the definition's own paper, orientation and margins
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins; // millimetres
    int copies = 1;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;

    bool hasPage() const { return paper.isValid(); }

    // What the printer and page dialogs left in `printer`.
    static PrintSetup of(const QPrinter &printer);

    // The setup kept for the report `title` of the screen code `code`; none chosen when there is none.
    // An entry that does not read is ignored, and `error` says why.
    static PrintSetup read(const QString &code, const QString &title, QString *error = nullptr);
    void write(const QString &code, const QString &title) const;

    // This setup with a page: its own when chosen, else the definition's paper, orientation and
    // margins, as a page dialog starts from.
    PrintSetup withPageOf(const TReportDefinition &definition) const;
    // The page, margins included, and the printer onto `printer`, as applyPrinter does.
    bool applyTo(QPrinter &printer) const;

    // Lays the report out on the chosen sheet: the margins go into the definition, the sheet into
    // the options.
    void applyPage(TReportDefinition &definition, LayoutOptions &options) const;
    // The printer, copies and sides onto `printer`. A printer no longer there is left out: the
    // system's default takes its place, and true is returned so that the caller can say so.
    bool applyPrinter(QPrinter &printer) const;
    // Tells the user that the chosen printer is gone and the default is offered.
    void tellPrinterGone() const;
};

// Whether the system offers a printer of that name.
REPORT_EXPORT bool printerExists(const QString &name);

} // namespace report
