/*
 * Shows a report's pages while a run is still laying them out, and sends finished reports to a
 * printer or a PDF file. The preview owns the run and reads its document; signals from the run
 * refresh the controls as pages come and once it ends. The page number and zoom mode are the
 * preview's state, and the page view paints from them on demand, so no page pictures are kept. The
 * printing functions work without a preview: a printer is prepared first, then set by a stored
 * setup, a dialog or a preset, and only then drawn on.
 */
#include "report/ReportPreview.h"

#include "report/PdfWriter.h"
#include "report/ReportFindBar.h"
#include "report/ReportRender.h"
#include "vcl/dialogs/Dialogs.h"
#include "vcl/kernel/SysUtils.h"
#include "vcl/widgets/Forms.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace report {

namespace {

// Pages going out one by one under the dialog service's progress; false once the user stops it.
class PageProgress
{
public:
    // `text` has the page and the page count as %1 and %2.
    PageProgress(const ReportDocument &document, const char *text)
        : m_progress(vcl::DialogService::instance().beginProgress(document.title))
        , m_text(QCoreApplication::translate("report::ReportPreview", text))
    {
    }

    // Called after each page, with counts from 1. A false result asks the caller to stop, which
    // printDocument does by aborting the job.
    bool operator()(int done, int count)
    {
        // The numbers follow Brazilian use whatever the system's locale: page 1234 reads 1.234.
        const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
        return m_progress->update(done, m_text.arg(brazil.toString(done), brazil.toString(count)));
    }

private:
    std::unique_ptr<vcl::Progress> m_progress;
    QString m_text;
};

// Writes pages to a PDF file, the progress shown; false when the user stopped it (no file then).
bool writePdfShowing(const ReportDocument &document, const QString &path, int first, int last)
{
    PageProgress progress(document, QT_TRANSLATE_NOOP("report::ReportPreview", "Writing the PDF... page %1 of %2"));
    // Passed by reference because the progress holds a unique_ptr and cannot be copied, as a
    // std::function would need.
    return writePdfPages(document, path, first, last, std::ref(progress));
}

// A landscape sheet is the portrait one turned, so that printers feed their usual paper.
QPageLayout layoutOf(const ReportDocument &document)
{
    // A sheet of 297 x 210 mm becomes a 210 x 297 mm page size with Landscape orientation, which
    // lies as 297 x 210 again. A square sheet counts as portrait.
    const QSizeF size = document.pageSize;
    const bool landscape = size.width() > size.height();
    const QPageSize sheet(landscape ? size.transposed() : size, QPageSize::Millimeter);
    return QPageLayout(sheet, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

} // namespace

// The page being shown, painted from its placed elements at the size the zoom gives it.
class PageView : public QWidget
{
public:
    explicit PageView(ReportPreview *preview)
        : QWidget(preview)
        , m_preview(preview)
    {
        // Qt no longer clears the background before painting, so paintEvent has to cover the whole
        // widget itself. That is why it fills with white before the return it takes when there is
        // no page.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const ReportDocument &document = m_preview->document();
        // Before the first page is done both numbers are 0, and a blank white sheet is shown.
        if (m_preview->currentPage() >= m_preview->pagesShown())
            return;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // The page is stretched over the whole widget, so zooming needs nothing here: applyZoom
        // sets the widget's size and the drawing follows.
        QPainterPagePainter backend(painter, QRectF(rect()), document.pageSize);
        paintPage(document, m_preview->currentPage(), backend);
        // Painted after the page, with the same rectangle and sheet size, so that the marks fall
        // on the texts they belong to.
        m_preview->findBar()->paintHighlight(painter, m_preview->currentPage(), QRectF(rect()), document.pageSize);
    }

private:
    ReportPreview *m_preview;
};

// Gives the printer the report's sheet and title. It runs before any stored setup, dialog or
// preset is applied, since it would otherwise overwrite their choices. From and to at 0 mean no
// page range is chosen, which printDocument tests for.
void preparePrinter(const ReportDocument &document, QPrinter &printer)
{
    printer.setDocName(document.title);
    printer.setPageLayout(layoutOf(document));
    printer.setFullPage(true);
    printer.setFromTo(0, 0);
}

// Draws the chosen pages on a printer already set up. Page numbers count from 0 here and from 1 in
// the printer's range.
void printDocument(const ReportDocument &document, QPrinter &printer)
{
    // With no pages the last index would be -1, and the clamps below need an upper bound that is
    // not under the lower one.
    if (document.pageCount() == 0)
        return;
    // The report's own margins are in its placed elements: the sheet is drawn whole.
    printer.setFullPage(true);
    int first = 0;
    int last = document.pageCount() - 1;
    // For a report of 10 pages, a range of 3 to 20 gives indexes 2 to 9. A range of 5 to 2 gives
    // index 4 alone, as the end is never let before the start. An end of 0 means up to the last
    // page.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::clamp(printer.fromPage() - 1, 0, last);
        last = std::clamp(printer.toPage() > 0 ? printer.toPage() - 1 : last, first, last);
    }
    // "Print to file" as PDF goes through the PDF writer: searchable text, many times faster.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        writePdfShowing(document, printer.outputFileName(), first, last);
        return;
    }
    PageProgress progress(document, QT_TRANSLATE_NOOP("report::ReportPreview", "Printing... page %1 of %2"));
    QPainter painter;
    if (!painter.begin(&printer))
        throw vcl::Exception(QCoreApplication::translate(
            "report::ReportPreview", "The printer did not start; check that it is connected and try again."));
    // The sheet in device pixels. Only its size is used: with full page set, the painter's origin
    // is already the paper's corner.
    const QRectF sheet = printer.pageLayout().fullRectPixels(printer.resolution());
    QPainterPagePainter backend(painter, QRectF(QPointF(0, 0), sheet.size()), document.pageSize);
    for (int page = first; page <= last; ++page) {
        // Beginning the painter has opened the first sheet, so a new one is asked for only between
        // pages; otherwise a blank sheet would come out first.
        if (page > first)
            printer.newPage();
        paintPage(document, page, backend);
        // Progress counts within the range: printing pages 3 to 10 goes from 1 of 8 to 8 of 8.
        if (!progress(page - first + 1, last - first + 1)) {
            printer.abort();
            return;
        }
    }
    painter.end();
}

// False means the dialog was dismissed. True means it was accepted, even if the user then stopped
// the printing under way.
bool printWithDialog(const ReportDocument &document, const PrintSetup &setup)
{
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(document, printer);
    // The stored setup goes in before the dialog, so the dialog opens with it. The message about
    // the printer also comes first, while there is still a choice to make.
    if (setup.applyPrinter(printer))
        setup.tellPrinterGone();
    if (!vcl::DialogService::instance().printDialog(printer))
        return false;
    printDocument(document, printer);
    return true;
}

// Lays out a run and prints it, with no preview window. A preset PDF printer hands the run itself
// to the PDF writer; otherwise the layout runs to its end first, and the pages go to the preset
// printer or through the dialog. False when the user gives up on the way; an error that stopped
// the layout is thrown.
bool printRun(ReportRun &run, const QString &title)
{
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(run.document(), printer);
    // A printer set up in advance (a batch run's) takes the place of the one chosen, not its copies.
    run.printSetup().applyPrinter(printer);
    const bool preset = vcl::DialogService::instance().presetPrinter(printer);
    {
        const vcl::TCursor cursor = vcl::Screen->Cursor();
        vcl::Screen->SetCursor(vcl::crHourGlass);
        // The guard puts the old cursor back at the end of this block, also on an early return or
        // an exception, so the print dialog does not open under an hourglass.
        const auto restore = qScopeGuard([cursor] { vcl::Screen->SetCursor(cursor); });
        if (preset && printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
            return writePdfRun(run, printer.outputFileName(), title);
        if (!run.runShowingProgress(title))
            return false;
    }
    // Tested before anything is printed, so that the pages kept from a failed layout do not go out
    // as the report.
    if (run.failure())
        std::rethrow_exception(run.failure());
    if (!preset)
        return printWithDialog(run.document(), run.printSetup());
    printDocument(run.document(), printer);
    return true;
}

// Takes over the run: the pointer is released here and the run then made a child, so Qt deletes it
// with the window. The order matters below: the widgets are built first, then the run's signals
// connected, then the run started, because the slots use the widgets.
ReportPreview::ReportPreview(std::unique_ptr<ReportRun> run, QWidget *parent)
    : QWidget(parent)
    , m_run(run.release())
    , m_scroll(new QScrollArea(this))
    , m_view(new PageView(this))
    , m_pageBox(new QSpinBox(this))
    , m_pageCount(new QLabel(this))
    , m_zoomBox(new QComboBox(this))
    , m_findBar(new ReportFindBar(this, m_scroll))
{
    m_run->setParent(this);
    setWindowTitle(tr("Preview: %1").arg(this->document().title));
    setObjectName(QStringLiteral("ReportPreview"));
    setFocusPolicy(Qt::StrongFocus);

    auto *bar = new QToolBar(this);
    // Wraps a slot in the event guard, since Qt does not support exceptions leaving a slot for its
    // event loop. The slot is copied into the returned lambda, which outlives this constructor.
    auto guarded = [](auto slot) { return [slot] { vcl::EventGuard::run(slot); }; };
    bar->addAction(tr("First"), this, guarded([this] { firstPage(); }))->setObjectName(QStringLiteral("actFirst"));
    bar->addAction(tr("Previous"), this, guarded([this] { previousPage(); }))
        ->setObjectName(QStringLiteral("actPrevious"));
    m_pageBox->setObjectName(QStringLiteral("spnPage"));
    m_pageBox->setToolTip(tr("Go to page"));
    // Without this, typing 12 would first jump to page 1; the value now counts on Enter or when
    // the box loses the focus.
    m_pageBox->setKeyboardTracking(false);
    bar->addWidget(m_pageBox);
    bar->addWidget(m_pageCount);
    bar->addAction(tr("Next"), this, guarded([this] { nextPage(); }))->setObjectName(QStringLiteral("actNext"));
    bar->addAction(tr("Last"), this, guarded([this] { lastPage(); }))->setObjectName(QStringLiteral("actLast"));
    bar->addSeparator();
    m_zoomBox->setObjectName(QStringLiteral("cbbZoom"));
    // These two must stay first and in this order: the handler below and updateControls know them
    // by index 0 and 1. The percentages after them carry their number as item data.
    m_zoomBox->addItem(tr("Page width"));
    m_zoomBox->addItem(tr("Whole page"));
    for (int percent : { 50, 75, 100, 125, 150, 200 })
        m_zoomBox->addItem(QStringLiteral("%1%").arg(percent), percent);
    bar->addWidget(m_zoomBox);
    bar->addSeparator();
    // Actions gathered in this list are enabled by updateControls only for a whole report.
    m_whenDone << bar->addAction(tr("Print..."), this, guarded([this] { print(); }));
    m_whenDone.constLast()->setObjectName(QStringLiteral("actPrint"));
    m_whenDone << bar->addAction(tr("Export PDF..."), this, guarded([this] { exportPdf(); }));
    m_whenDone.constLast()->setObjectName(QStringLiteral("actPdf"));
    // While the layout runs: how far it is, and a way to stop it keeping what is done. A strip of
    // its own under the pages, so that no width of the window hides it.
    m_progress = new QWidget(this);
    m_progress->setObjectName(QStringLiteral("pnlProgress"));
    m_busy = new QProgressBar(m_progress);
    m_busy->setObjectName(QStringLiteral("pgbLayout"));
    // An empty range makes the bar a moving busy sign, as the total is not known during the
    // layout.
    m_busy->setRange(0, 0);
    m_busy->setMaximumWidth(160);
    m_busy->setTextVisible(false);
    m_progressText = new QLabel(m_progress);
    m_progressText->setObjectName(QStringLiteral("lblProgress"));
    m_cancel = new QPushButton(tr("Cancel"), m_progress);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    // A click leaves the focus where the user reads.
    m_cancel->setFocusPolicy(Qt::NoFocus);
    connect(m_cancel, &QPushButton::clicked, this, guarded([this] { cancel(); }));
    auto *strip = new QHBoxLayout(m_progress);
    strip->setContentsMargins(6, 3, 6, 3);
    strip->addWidget(m_busy);
    strip->addWidget(m_progressText);
    strip->addStretch(1);
    strip->addWidget(m_cancel);
    // Esc stops a run; once the report is whole or stopped, it closes the window.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Works only while the focus is inside this preview, so that Esc in one window does not act on
    // another.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    // In an MDI area the frame is closed, as open() makes it the one deleted on close; a preview
    // in its own window carries that attribute itself.
    connect(escape, &QShortcut::activated, this, guarded([this] {
        if (running())
            cancel();
        else if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
            frame->close();
        else
            close();
    }));
    bar->addSeparator();
    bar->addAction(m_findBar->action());

    // The scroll area is left not resizing its widget, so the view keeps the fixed size applyZoom
    // gives it and scroll bars appear when that is larger.
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->viewport()->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_findBar);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_progress);

    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int page) { setCurrentPage(page - 1); });
    // The activated signal comes only from the user's choice, so an index set by code does not
    // change the zoom.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
        if (index == 0)
            fitWidth();
        else if (index == 1)
            wholePage();
        else
            setZoomPercent(m_zoomBox->itemData(index).toInt());
    });
    // The page keys turn pages, wherever the focus is in the preview.
    const std::pair<QKeySequence, void (ReportPreview::*)()> keys[]
        = { { QKeySequence(Qt::Key_PageDown), &ReportPreview::nextPage },
              { QKeySequence(Qt::Key_PageUp), &ReportPreview::previousPage },
              { QKeySequence(Qt::Key_Home), &ReportPreview::firstPage },
              { QKeySequence(Qt::Key_End), &ReportPreview::lastPage } };
    for (const auto &[key, move] : keys) {
        auto *shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // Copied, not captured: clang 14 cannot capture a structured binding.
        connect(shortcut, &QShortcut::activated, this, [this, turn = move] { (this->*turn)(); });
    }

    connect(m_run, &ReportRun::pagesAdded, this, [this] { updateControls(); });
    connect(m_run, &ReportRun::finished, this, [this] { finishRun(QString()); });
    connect(m_run, &ReportRun::cancelled, this, [this] { finishRun(QString()); });
    connect(m_run, &ReportRun::failed, this, &ReportPreview::finishRun);
    // Started after the connections, so that pages or an end told at once are not missed.
    m_run->start();
    // A run that failed before the window opened is told once it shows, as one failing later.
    if (m_run->isOver() && !m_run->error().isEmpty())
        QMetaObject::invokeMethod(
            this, [this] { vcl::EventGuard::run([this] { finishRun(m_run->error()); }); }, Qt::QueuedConnection);
    // Called by itself although applyZoom also ends with it, because applyZoom returns early when
    // the sheet has no size.
    updateControls();
    applyZoom();
}

// The run, and the statement its rows come from, go with the window.
ReportPreview::~ReportPreview() = default;

const ReportDocument &ReportPreview::document() const
{
    return m_run->document();
}

// The limit for painting, for setCurrentPage and for the page box's range.
int ReportPreview::pagesShown() const
{
    return m_run->pagesDone();
}

// Only asks the run to stop; the controls change when its cancelled signal reaches finishRun.
void ReportPreview::cancel()
{
    m_run->cancel();
}

// Every end of the run comes here, with an empty text unless it failed. The window is brought up
// to date before the message, which may wait for the user. The repaint is needed because page
// count texts drop their ellipsis once the total is known.
void ReportPreview::finishRun(const QString &error)
{
    updateControls();
    m_view->update();
    Q_EMIT layoutFinished();
    if (!error.isEmpty())
        vcl::DialogService::instance().showMessage(vcl::MessageKind::Error, windowTitle(),
            tr("The report stopped before its end; the %1 pages laid out are kept.\n\n%2")
                .arg(document().pageCount())
                .arg(error));
}

// The window deletes itself when closed, so the returned pointer is not the caller's to delete and
// is valid only until then. With no MDI area the preview is a window of its own.
ReportPreview *ReportPreview::open(std::unique_ptr<ReportRun> run)
{
    auto *preview = new ReportPreview(std::move(run));
    QMdiArea *area = vcl::Application ? vcl::Application->MdiArea() : nullptr;
    if (area) {
        QMdiSubWindow *frame = area->addSubWindow(preview);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->resize(area->size() * 0.9);
        frame->show();
        area->setActiveSubWindow(frame);
    } else {
        preview->setAttribute(Qt::WA_DeleteOnClose);
        preview->resize(900, 700);
        preview->show();
    }
    preview->setFocus();
    return preview;
}

// Takes an index from 0 and brings it into range: with 5 pages done, 9 becomes 4 and -1 becomes 0.
// With none done it stays at 0.
void ReportPreview::setCurrentPage(int page)
{
    const int clamped = std::clamp(page, 0, std::max(0, pagesShown() - 1));
    // The box is compared too, so that one out of step with the page is still put right.
    if (clamped == m_page && m_pageBox->value() == clamped + 1)
        return;
    m_page = clamped;
    updateControls();
    m_scroll->verticalScrollBar()->setValue(0);
    m_view->update();
}

// Brings the controls in line with the run, the page and the zoom. It may be called at any time,
// as it changes none of these.
void ReportPreview::updateControls()
{
    // Setting the range or value would otherwise emit valueChanged and lead back into
    // setCurrentPage.
    const QSignalBlocker block(m_pageBox);
    const int pages = pagesShown();
    // The box keeps a valid range of 1 to 1 while no page is done.
    m_pageBox->setRange(1, std::max(1, pages));
    m_pageBox->setValue(m_page + 1);
    // Until the end the total is not known, nor ever after a run that did not end: the pages so
    // far, and an ellipsis.
    const bool whole = !running() && !document().interrupted;
    m_pageCount->setText(tr(" of %1 ").arg(whole ? QString::number(pages) : QString::number(pages) + QChar(0x2026)));
    const QString count = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(pages);
    m_progressText->setText(running() ? tr("Laying out... %1 pages").arg(count)
            : whole                   ? QString()
                                      : tr("Report interrupted: %1 pages of an unknown total").arg(count));
    // After an interrupted run the strip stays to say so, but without the busy bar and the Cancel
    // button.
    m_progress->setVisible(!whole);
    m_busy->setVisible(running());
    m_cancel->setVisible(running());
    // Part of a report on paper or in a file would pass for the whole: only a whole one goes out.
    for (QAction *action : std::as_const(m_whenDone))
        action->setEnabled(whole);
    const QSignalBlocker blockZoom(m_zoomBox);
    if (m_zoomMode == ZoomMode::FitWidth)
        m_zoomBox->setCurrentIndex(0);
    else if (m_zoomMode == ZoomMode::WholePage)
        m_zoomBox->setCurrentIndex(1);
    else if (const int index = m_zoomBox->findData(m_percent); index >= 0)
        m_zoomBox->setCurrentIndex(index);
    else
        m_zoomBox->setEditText(QStringLiteral("%1%").arg(m_percent));
}

// At 96 dots per inch this is about 3.78, so a sheet 210 mm wide takes about 794 pixels at 100%.
double ReportPreview::pixelsPerMillimetre() const
{
    return logicalDpiX() / 25.4;
}

// In the fitted modes the percentage is read back from the view's real width: 397 pixels for a
// sheet of 794 gives 50. A zoom step with the wheel thus starts from what is seen.
int ReportPreview::zoomPercent() const
{
    if (m_zoomMode == ZoomMode::Percent)
        return m_percent;
    const QSizeF sheet = document().pageSize * pixelsPerMillimetre();
    return sheet.width() > 0 ? qRound(100.0 * m_view->width() / sheet.width()) : 100;
}

void ReportPreview::setZoomPercent(int percent)
{
    m_zoomMode = ZoomMode::Percent;
    m_percent = std::clamp(percent, MinZoom, MaxZoom);
    applyZoom();
}

void ReportPreview::fitWidth()
{
    m_zoomMode = ZoomMode::FitWidth;
    applyZoom();
}

void ReportPreview::wholePage()
{
    m_zoomMode = ZoomMode::WholePage;
    applyZoom();
}

// Turns the zoom mode into a fixed size for the page view. For a sheet of 794 x 1123 pixels in a
// viewport of 816 x 616, the room is 800 x 600: page width gives a scale of about 1.01, and whole
// page takes the smaller ratio, about 0.53.
void ReportPreview::applyZoom()
{
    const QSizeF sheet = document().pageSize * pixelsPerMillimetre();
    // Without a sheet size the divisions below would be by zero.
    if (sheet.isEmpty())
        return;
    double scale = m_percent / 100.0;
    // A little room around the sheet, and none for a scroll bar that fitting makes unneeded.
    const QSize room = m_scroll->viewport()->size() - QSize(16, 16);
    if (m_zoomMode == ZoomMode::FitWidth)
        scale = room.width() / sheet.width();
    else if (m_zoomMode == ZoomMode::WholePage)
        scale = std::min(room.width() / sheet.width(), room.height() / sheet.height());
    // A viewport not yet laid out, or smaller than the 16 pixels of room, gives a scale of zero or
    // less, which is raised to the smallest zoom.
    scale = std::clamp(scale, MinZoom / 100.0, MaxZoom / 100.0);
    m_view->setFixedSize((sheet * scale).toSize());
    updateControls();
    m_view->update();
}

bool ReportPreview::eventFilter(QObject *watched, QEvent *event)
{
    // Fitting follows the viewport itself: it is resized after the window, when the layout runs.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_zoomMode != ZoomMode::Percent)
        applyZoom();
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // An ordinary wheel notch is 120 and moves the zoom by 10 points. From a fitted page
            // at 83%, one notch up gives 93% and leaves the fitted mode.
            const int steps = wheel->angleDelta().y() / 120;
            if (steps != 0)
                setZoomPercent(zoomPercent() + steps * 10);
            // Kept from the scroll area, which would otherwise scroll the page while it is zoomed.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ReportPreview::print()
{
    // The same condition that disables the toolbar actions, tested again for a call that does not
    // come through them.
    if (running() || document().interrupted)
        return;
    printWithDialog(document(), m_run->printSetup());
}

void ReportPreview::exportPdf()
{
    if (running() || document().interrupted)
        return;
    QString name = QDir(vcl::DialogService::documentsFolder()).filePath(document().title + QStringLiteral(".pdf"));
    if (!vcl::DialogService::instance().saveFileName(tr("Export PDF"), tr("PDF documents (*.pdf)"), name))
        return;
    // A name typed without the ending gets it, and one ending in .PDF is left as it is.
    if (!name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        name += QStringLiteral(".pdf");
    // Both page indexes are included, counted from 0.
    writePdfShowing(document(), name, 0, document().pageCount() - 1);
}

} // namespace report
