#pragma once

#include "report/PrintSetup.h"
#include "report/ReportLayout.h"
#include "report/report_export.h"

#include <QObject>
#include <memory>

class QTimer;

namespace report {

class RowSpool;

// A report being laid out, and the one thing that drives its layout: the preview steps it between
// the user's events, Print and the PDF step it under the progress service. Whoever shows or writes
// the pages listens: each page is announced once it will not change, then how the run ended. How
// much a step lays out is set from outside, a time slice in the program, a number of rows in tests.
// A listener that ends the run's life does so with deleteLater(), never from inside a signal.
class REPORT_EXPORT ReportRun : public QObject
{
    Q_OBJECT
public:
    // Owns the definition and the rows; a column the definition names but the query lacks raises
    // EReadError here, naming the definition's file and the element's line.
    ReportRun(std::unique_ptr<TReportDefinition> definition, std::unique_ptr<RowCursor> rows,
        LayoutOptions options = {}, QObject *parent = nullptr);
    ~ReportRun() override;

    // The step of every run made from now on: short enough for a window to stay responsive.
    static void setDefaultStep(const LayoutStep &step);
    void setStep(const LayoutStep &step) { m_step = step; }

    // The printer the report's pages go to when printed, from wherever the run is shown.
    const PrintSetup &printSetup() const { return m_printSetup; }
    void setPrintSetup(const PrintSetup &setup) { m_printSetup = setup; }

    // Lays out one step and tells what came of it; true once the run is over.
    bool advance();
    // Tells the rows to `listener` as they are read; it must outlive the run's reading.
    void addRowListener(RowListener *listener) { m_layouter.addRowListener(listener); }
    // A run whose rows go only to its listeners lays out no pages; set before it starts.
    void setLayingOutPages(bool pages)
    {
        m_pages = pages;
        m_layouter.setLayingOutPages(pages);
    }
    // Keeps the rows aside as they are read, for exports once the run is over; call before the
    // first step.
    void keepRows();
    // Lays the kept rows out again, without pages, into a run of their own; nullptr when the rows
    // were not kept whole.
    std::unique_ptr<ReportRun> rerunKeptRows() const;
    // The definition the run lays out.
    const TReportDefinition &definition() const { return *m_definition; }

    // Steps until `pages` pages are done or the run is over.
    void advanceTo(int pages);
    // Steps between the events of the event loop until the run is over.
    void start();
    // Steps to the end under the dialog service's progress titled `title`, which counts the pages;
    // false when the user stopped it, and then the run is cancelled.
    bool runShowingProgress(const QString &title);
    // Stops where it is: the page under way is closed and kept, the rows are let go.
    void cancel();

    bool isOver() const;
    bool wasCancelled() const;
    // The message of the error that stopped the run; empty when none did.
    QString error() const;
    // That error itself, to raise again; null when none.
    std::exception_ptr failure() const;

    // The pages so far, then the whole report.
    const ReportDocument &document() const;
    // Pages that will not change any more: all of them once the run is over.
    int pagesDone() const;
    // The pages before `page` are no longer needed here: they are let go and given back, for a
    // writer to take them.
    std::vector<ReportPage> releasePagesBefore(int page);

Q_SIGNALS:
    // Pages first to first + count - 1 are done.
    void pagesAdded(int first, int count);
    // The last row is laid out.
    void finished();
    // An error stopped the run; the pages done stay.
    void failed(const QString &message);
    void cancelled();

private:
    void tell();

    const TReportDefinition *m_definition; // the layouter's
    std::unique_ptr<RowSpool> m_kept; // outlives the layouter, which tells it the rows
    ReportLayouter m_layouter;
    LayoutStep m_step;
    PrintSetup m_printSetup;
    QTimer *m_timer = nullptr;
    int m_told = 0; // pages announced
    bool m_endTold = false;
    bool m_pages = true;
};

} // namespace report
