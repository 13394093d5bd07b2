#pragma once

#include "report/ReportLayout.h"
#include "report/report_export.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPrinter;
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

// Asks for a printer through the dialog service and prints; a cancelled dialog prints nothing.
// Returns whether it printed.
REPORT_EXPORT bool printWithDialog(const ReportDocument &document);

// A laid-out report on screen: one page at a time, drawn from its placed elements at the zoom
// chosen, with page navigation, printing and PDF export.
class REPORT_EXPORT ReportPreview : public QWidget
{
    Q_OBJECT
public:
    enum class ZoomMode { FitWidth, WholePage, Percent };

    explicit ReportPreview(ReportDocument document, QWidget *parent = nullptr);
    ~ReportPreview() override;

    // Opens a preview of the document in the application's MDI area (a window of its own without
    // one); it is deleted when closed.
    static ReportPreview *open(ReportDocument document);

    const ReportDocument &document() const { return m_document; }
    // From 0.
    int currentPage() const { return m_page; }
    void setCurrentPage(int page);
    void firstPage() { setCurrentPage(0); }
    void previousPage() { setCurrentPage(m_page - 1); }
    void nextPage() { setCurrentPage(m_page + 1); }
    void lastPage() { setCurrentPage(m_document.pageCount() - 1); }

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

private:
    void applyZoom();
    void updateControls();
    double pixelsPerMillimetre() const;

    ReportDocument m_document;
    int m_page = 0;
    ZoomMode m_zoomMode = ZoomMode::FitWidth;
    int m_percent = 100;
    QScrollArea *m_scroll;
    PageView *m_view;
    QSpinBox *m_pageBox;
    QLabel *m_pageCount;
    QComboBox *m_zoomBox;
    ReportFindBar *m_findBar;
};

} // namespace report
