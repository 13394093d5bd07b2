/*
 * Drives one report's layout in steps and tells listeners how far it is. advance, advanceTo and
 * cancel each move the layouter and then call tell, which compares the pages done with those
 * already announced and signals the difference, then the end. start calls advance from a timer,
 * while runShowingProgress calls it in a loop. Whether the run is over, cancelled or failed is
 * asked of the layouter, which holds that state.
 */
#include "report/ReportRun.h"

#include "report/QueryRunner.h"
#include "report/TableExport.h"
#include "vcl/dialogs/Dialogs.h"
#include "vcl/kernel/SysUtils.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTimer>

namespace report {

namespace {
LayoutStep &stepOfNewRuns()
{
    static LayoutStep step;
    return step;
}
} // namespace

// m_definition is declared before m_layouter and so is initialised first: get() must read the
// pointer before the move empties it.
ReportRun::ReportRun(std::unique_ptr<TReportDefinition> definition, std::unique_ptr<RowCursor> rows,
    LayoutOptions options, QObject *parent)
    : QObject(parent)
    , m_definition(definition.get())
    , m_layouter(std::move(definition), std::move(rows), std::move(options))
    , m_step(stepOfNewRuns())
{
}

ReportRun::~ReportRun() = default;

void ReportRun::keepRows()
{
    // A second call must not replace the spool, since the layouter still holds a pointer to the
    // first one.
    if (m_kept)
        return;
    m_kept = std::make_unique<RowSpool>();
    addRowListener(m_kept.get());
}

std::unique_ptr<ReportRun> ReportRun::rerunKeptRows() const
{
    if (!m_kept || !isOver() || document().interrupted)
        return nullptr;
    std::unique_ptr<RowCursor> rows = m_kept->read();
    if (!rows)
        return nullptr;
    LayoutOptions options;
    options.filters = document().filters;
    // The new run needs a definition of its own, as this one belongs to the layouter here; it is
    // copied by writing it to text and reading it back.
    auto run = std::make_unique<ReportRun>(
        TReportDefinition::fromText(m_definition->toText(), m_definition->Title()), std::move(rows), options);
    run->setLayingOutPages(false);
    return run;
}

void ReportRun::setDefaultStep(const LayoutStep &step)
{
    stepOfNewRuns() = step;
}

bool ReportRun::advance()
{
    if (isOver())
        return true;
    try {
        m_layouter.step(m_step);
    } catch (...) {
        // Whatever stopped it, the pages done are kept and told.
        m_layouter.cancel();
        tell();
        throw;
    }
    tell();
    return isOver();
}

void ReportRun::advanceTo(int pages)
{
    LayoutStep step = m_step;
    // Changes a copy, so the run's own step stays as set.
    step.pages = pages;
    while (!isOver() && pagesDone() < pages) {
        m_layouter.step(step);
        tell();
    }
}

void ReportRun::start()
{
    if (isOver() || m_timer)
        return;
    // A zero interval: the next step runs as soon as the events waiting are served.
    m_timer = new QTimer(this);
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, [this] { vcl::EventGuard::run([this] { advance(); }); });
    m_timer->start();
}

bool ReportRun::runShowingProgress(const QString &title)
{
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const std::unique_ptr<vcl::Progress> progress = vcl::DialogService::instance().beginProgress(title);
    // Every step reports, the last one too: a stop asked for at the end still counts.
    for (bool over = isOver(); !over;) {
        over = advance();
        // A run with no pages counts its rows.
        const qint64 done = m_pages ? document().pageCount() : document().rows;
        const QString text = m_pages ? QCoreApplication::translate("report::ReportRun", "Laying out... %1 pages")
                                     : QCoreApplication::translate("report::ReportRun", "Reading... %1 rows");
        // The counter is an int, so a larger row count stops at INT_MAX there, while the text
        // shows it in full.
        if (!progress->update(int(std::min<qint64>(done, INT_MAX)), text.arg(brazil.toString(done)))) {
            cancel();
            return false;
        }
    }
    return true;
}

void ReportRun::cancel()
{
    m_layouter.cancel();
    tell();
}

// Announces the pages done since the last time, then the end once; a listener may cancel the run
// meanwhile, which tells its own part.
void ReportRun::tell()
{
    const int done = pagesDone();
    if (done > m_told) {
        const int first = m_told;
        // Moved on before the signal, because a listener that cancels comes back into tell, which
        // must not announce these pages again. With 3 told and 5 done, the signal carries first 3,
        // count 2.
        m_told = done;
        Q_EMIT pagesAdded(first, done - first);
    }
    if (!isOver() || m_endTold)
        return;
    // Also set before its signal, so a nested call returns above and the end is told once.
    m_endTold = true;
    if (m_timer)
        m_timer->stop();
    // Failure is asked first: advance cancels the layouter after an error, so a failed run may
    // read as cancelled too.
    if (m_layouter.failure())
        Q_EMIT failed(m_layouter.error());
    else if (m_layouter.cancelled())
        Q_EMIT cancelled();
    else
        Q_EMIT finished();
}

bool ReportRun::isOver() const
{
    return m_layouter.finished();
}

bool ReportRun::wasCancelled() const
{
    return m_layouter.cancelled();
}

QString ReportRun::error() const
{
    return m_layouter.error();
}

std::exception_ptr ReportRun::failure() const
{
    return m_layouter.failure();
}

const ReportDocument &ReportRun::document() const
{
    return m_layouter.document();
}

int ReportRun::pagesDone() const
{
    return m_layouter.pagesDone();
}

std::vector<ReportPage> ReportRun::releasePagesBefore(int page)
{
    return m_layouter.releasePagesBefore(page);
}

} // namespace report
