#pragma once

#include "report/ReportLayout.h"
#include "report/ReportRun.h"
#include "report/report_export.h"

#include <QWidget>
#include <chrono>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QPrinter;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace report {

class PageView;
class ReportFindBar;

// Prints the document through the QPainter backend onto a printer the caller has set up: every
// page, or the range chosen in the print dialog. Raises vcl::Exception when the printer does not start.
REPORT_EXPORT void printDocument(const ReportDocument &document, QPrinter &printer);

// Sets a printer to the document's sheet and name, before the print dialog shows it.
REPORT_EXPORT void preparePrinter(const ReportDocument &document, QPrinter &printer);

// Asks for a printer through the dialog service, offering the one of `setup`, and prints; a
// cancelled dialog prints nothing. Returns whether it printed.
REPORT_EXPORT bool printWithDialog(const ReportDocument &document, const PrintSetup &setup = {});

// Prints a run under the progress service titled `title`, on the printer of its setup. A printer
// the dialog service sets up in advance as a PDF file gets each page as it is laid out; else the
// run is laid out whole, then printed. A run that does not end prints nothing: false when the user
// stopped it or the print dialog was cancelled; the run's error, or the printer's, is raised.
REPORT_EXPORT bool printRun(ReportRun &run, const QString &title);

// A report run on screen: one page at a time, drawn from its placed elements at the zoom chosen,
// with page navigation, printing and PDF export. It owns the run, starts it stepping between the
// user's events if it is not over, and offers the pages as the run tells they are done.
class REPORT_EXPORT ReportPreview : public QWidget
{
    Q_OBJECT
public:
    enum class ZoomMode { FitWidth, WholePage, Percent };

    explicit ReportPreview(std::unique_ptr<ReportRun> run, QWidget *parent = nullptr);
    ~ReportPreview() override;

    // Opens a preview of the run under way, or over, in the application's MDI area (a window of
    // its own without one); it is deleted when closed, and its run with it.
    static ReportPreview *open(std::unique_ptr<ReportRun> run);

    // The pages so far while the layout runs, then the whole report.
    const ReportDocument &document() const;
    // Whether the layout still runs.
    bool running() const { return !m_run->isOver(); }
    // The pages that can be shown: those done while the layout runs.
    int pagesShown() const;
    // Stops the layout and keeps the pages done.
    void cancel();
    // From 0.
    int currentPage() const { return m_page; }
    void setCurrentPage(int page);
    void firstPage() { setCurrentPage(0); }
    void previousPage() { setCurrentPage(m_page - 1); }
    void nextPage() { setCurrentPage(m_page + 1); }
    void lastPage() { setCurrentPage(pagesShown() - 1); }

    ZoomMode zoomMode() const { return m_zoomMode; }
    // The page's size on screen against its real size, in percent.
    int zoomPercent() const;
    void setZoomPercent(int percent);
    void fitWidth();
    void wholePage();

    // Through the dialog service: a printer, or a file name for the PDF.
    void print();
    void exportPdf();

    ReportFindBar *findBar() const { return m_findBar; }

    static constexpr int MinZoom = 25;
    static constexpr int MaxZoom = 400;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    // The layout ended: at its last row, cancelled, or stopped by an error.
    void layoutFinished();

private:
    void finishRun(const QString &error);
    void applyZoom();
    void updateControls();
    double pixelsPerMillimetre() const;

    ReportRun *m_run; // a child
    int m_page = 0;
    ZoomMode m_zoomMode = ZoomMode::FitWidth;
    int m_percent = 100;
    QScrollArea *m_scroll;
    PageView *m_view;
    QSpinBox *m_pageBox;
    QLabel *m_pageCount;
    QComboBox *m_zoomBox;
    ReportFindBar *m_findBar;
    QWidget *m_progress = nullptr; // the strip below the pages while the layout runs
    QLabel *m_progressText = nullptr;
    QProgressBar *m_busy = nullptr;
    QPushButton *m_cancel = nullptr;
    QList<QAction *> m_whenDone; // print and export: the whole report only
};

} // namespace report
