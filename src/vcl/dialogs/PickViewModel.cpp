/*
 * Maps the rows a view shows to the rows of a list: unfiltered, by arithmetic over the rows listed
 * first and the tail keys; filtered, through the matches found so far. A new filter resets the
 * model and starts scan(), which searches on this thread or hands the rows to tasks. Their matches
 * come back through collect() and show(), and scan() then goes on with rows that arrived
 * meanwhile. The tasks share just the job with the model, whose own members stay with the model's
 * thread.
 */
#include "vcl/dialogs/PickViewModel.h"

#include "vcl/dialogs/PickList.h"
#include "vcl/dialogs/PickMarks.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <mutex>

namespace vcl {

namespace {

// Rows a search reads at once on the GUI thread: well under a millisecond.
constexpr int SearchHereRows = 4096;

} // namespace

// A search of some rows on worker threads. Its tasks take the parts one by one; the matches of
// each part are handed to the view in the parts' order.
struct PickViewModel::Job
{
    // A copy, so that a task still running after setFilter() has replaced m_matcher goes on
    // reading its own words.
    PickMatcher matcher;
    std::vector<std::shared_ptr<const PickPart>> parts;
    int last = 0; // one past the last row it searches
    int generation = 0;
    // Set by retire() and read by the tasks between parts; a part already begun is searched to its
    // end.
    std::atomic<bool> stop { false };
    // The next part to take: the atomic increment gives each index to one task, without the mutex.
    std::atomic<size_t> next { 0 };
    // Guards `found` and `done`, which the tasks write and collect() reads.
    std::mutex mutex;
    std::vector<std::vector<int>> found;
    std::vector<char> done;
    size_t delivered = 0; // GUI thread only
};

PickViewModel::PickViewModel(PickList *list, PickMarks *marks, QObject *parent)
    : QAbstractTableModel(parent)
    , m_list(list)
    , m_marks(marks)
{
    m_slice.setSingleShot(true);
    m_slice.setInterval(0);
    connect(&m_slice, &QTimer::timeout, this, [this] { scan(); });
}

PickViewModel::~PickViewModel()
{
    // The tasks post their matches here: they end before this does.
    retire();
    // Comes after retire(), whose stop flag lets the tasks end early instead of going through the
    // remaining parts.
    m_workers.wait();
}

int PickViewModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    if (m_filtered)
        return int(m_matches.size());
    // With 10 rows seen and 3 tail keys this is 14: rows 0 to 9, the placeholder at 10 and the
    // tail at 11 to 13.
    return m_seen + (m_tailKeys.empty() ? 0 : 1 + int(m_tailKeys.size()));
}

int PickViewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_list->columnCount();
}

QVariant PickViewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // Asked before the mappings below, which give -1 for this row and would leave it blank.
    if (isPlaceholder(index.row()))
        return role == Qt::DisplayRole && index.column() == 0 ? tr("Loading...") : QVariant();
    const bool check = role == Qt::CheckStateRole && index.column() == 0 && m_marks;
    if (const int tail = tailRow(index.row()); tail >= 0) {
        if (check)
            return m_marks->tailMarked(m_tailKeys[size_t(tail)]) ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return m_list->TailData(tail, index.column());
        return {};
    }
    const int row = listRow(index.row());
    if (row < 0)
        return {};
    if (check)
        return m_marks->isMarked(row) ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_list->index(row, index.column()).data(Qt::DisplayRole);
    return {};
}

bool PickViewModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || index.column() != 0 || !m_marks)
        return false;
    // Qt::PartiallyChecked counts as unmarked.
    const bool marked = value.toInt() == Qt::Checked;
    if (const int tail = tailRow(index.row()); tail >= 0) {
        m_marks->setTailMark(m_tailKeys[size_t(tail)], marked);
    } else {
        const int row = listRow(index.row());
        if (row < 0)
            return false;
        m_marks->setMark(row, marked);
    }
    Q_EMIT dataChanged(index, index, { Qt::CheckStateRole });
    Q_EMIT marksChanged();
    return true;
}

Qt::ItemFlags PickViewModel::flags(const QModelIndex &index) const
{
    // The row between the rows read and the last rows is neither picked nor stopped on.
    if (isPlaceholder(index.row()))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0 && m_marks)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant PickViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return m_list->headerData(section, orientation, role);
}

int PickViewModel::listRow(int viewRow) const
{
    if (viewRow < 0 || viewRow >= rowCount())
        return -1;
    if (m_filtered)
        return m_matches[size_t(viewRow)];
    if (viewRow >= m_seen)
        return -1;
    const int pinned = int(m_pinned.size());
    if (viewRow < pinned)
        return m_pinned[size_t(viewRow)];
    // The n-th row that is not listed first.
    int row = viewRow - pinned;
    // The vector is ascending, so each row listed first at or before the candidate pushes it one
    // further. With rows 1 and 3 listed first, view row 4 starts at 4 - 2 = 2, passes 1 to become
    // 3, passes 3 to become 4, and list row 4 is the answer.
    for (int p : m_pinnedSorted) {
        if (p <= row)
            ++row;
        else
            break;
    }
    return row;
}

int PickViewModel::viewRowOf(int row) const
{
    const auto it = std::find(m_pinned.begin(), m_pinned.end(), row);
    if (it != m_pinned.end())
        return int(it - m_pinned.begin());
    // The inverse of listRow(): down by the rows listed first, up by those of them that precede
    // this one in the list. With 1 and 3 first, list row 4 is at 2 + 4 - 2 = 4.
    const auto before = std::lower_bound(m_pinnedSorted.begin(), m_pinnedSorted.end(), row);
    return int(m_pinned.size()) + row - int(before - m_pinnedSorted.begin());
}

int PickViewModel::tailRow(int viewRow) const
{
    if (m_filtered || m_tailKeys.empty() || viewRow <= m_seen || viewRow > m_seen + int(m_tailKeys.size()))
        return -1;
    return viewRow - m_seen - 1;
}

void PickViewModel::showTail(std::vector<QString> keys)
{
    if (!m_tailKeys.empty() || keys.empty())
        return;
    // A filtered view does not list the tail, so no row signals are due; the reset in setFilter()
    // brings it in when the filter goes.
    if (m_filtered) {
        m_tailKeys = std::move(keys);
        return;
    }
    // One row more than there are keys: the placeholder goes in at m_seen, ahead of them.
    beginInsertRows(QModelIndex(), m_seen, m_seen + int(keys.size()));
    m_tailKeys = std::move(keys);
    endInsertRows();
}

void PickViewModel::dropTail()
{
    if (m_tailKeys.empty())
        return;
    if (m_filtered) {
        m_tailKeys.clear();
        return;
    }
    beginRemoveRows(QModelIndex(), m_seen, m_seen + int(m_tailKeys.size()));
    m_tailKeys.clear();
    endRemoveRows();
}

void PickViewModel::arrived(int last, const std::vector<int> &pinned)
{
    // rowCount() depends on m_matches here, so m_seen changes without row signals. A running job
    // or pending slice reaches the new rows by itself, since scan() asks the list for its row
    // count again; otherwise the search had stopped and is started once more.
    if (m_filtered) {
        m_seen = last + 1;
        if (!m_job && !m_slice.isActive())
            m_slice.start();
        return;
    }
    // Two insertions, as rows listed first go above the others. With nothing seen, `last` 9 and
    // row 4 pinned, row 4 goes in at view row 0 and m_seen becomes 1; then view rows 1 to 9 are
    // added and m_seen is 10.
    if (!pinned.empty()) {
        const int at = int(m_pinned.size());
        beginInsertRows(QModelIndex(), at, at + int(pinned.size()) - 1);
        for (int p : pinned) {
            m_pinned.push_back(p);
            m_pinnedSorted.insert(std::upper_bound(m_pinnedSorted.begin(), m_pinnedSorted.end(), p), p);
        }
        m_seen += int(pinned.size());
        endInsertRows();
    }
    if (m_seen <= last) {
        beginInsertRows(QModelIndex(), m_seen, last);
        m_seen = last + 1;
        endInsertRows();
    }
}

void PickViewModel::setFilter(const QString &text)
{
    // A search still running for the text before is of no use now.
    retire();
    // m_filtered decides which mapping rowCount() and listRow() use, so it switches inside a
    // reset.
    beginResetModel();
    m_matcher = PickMatcher(text);
    m_filtered = !m_matcher.isEmpty();
    m_matches.clear();
    m_scanNext = 0;
    endResetModel();
    if (m_filtered)
        scan();
    else
        m_slice.stop();
}

bool PickViewModel::searching() const
{
    return m_filtered && (m_job || m_slice.isActive() || m_scanNext < m_list->rowCount());
}

std::vector<int> PickViewModel::markedInOrder() const
{
    std::vector<int> rows;
    if (!m_marks)
        return rows;
    for (int p : m_pinned) {
        if (m_marks->isMarked(p))
            rows.push_back(p);
    }
    // Walks m_pinnedSorted along with the rows to pass over those handled above. With 5 and 2
    // listed first in that order and 2, 5 and 7 marked, the result is 5, 2, 7.
    size_t next = 0;
    for (int row = 0; row < m_marks->rows(); ++row) {
        if (next < m_pinnedSorted.size() && m_pinnedSorted[next] == row) {
            ++next;
            continue;
        }
        if (m_marks->isMarked(row))
            rows.push_back(row);
    }
    return rows;
}

void PickViewModel::refreshChecks()
{
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), { Qt::CheckStateRole });
}

// Stops the running search without waiting for it: its tasks end at their next part.
void PickViewModel::retire()
{
    // Makes collect() ignore calls the old job's tasks have already queued, which the stop flag
    // cannot take back.
    ++m_generation;
    if (m_job) {
        m_job->stop = true;
        // The tasks hold the job too, so it lives until the last of them lets go.
        m_job.reset();
    }
}

void PickViewModel::startJob(std::vector<std::shared_ptr<const PickPart>> parts, int last)
{
    auto job = std::make_shared<Job>();
    job->matcher = m_matcher;
    job->parts = std::move(parts);
    job->last = last;
    job->generation = m_generation;
    job->found.resize(job->parts.size());
    job->done.resize(job->parts.size(), 0);
    // No more tasks than parts: with 16 processors and 3 parts, min(8, 3) gives 3.
    const int tasks = std::min(std::clamp(QThread::idealThreadCount(), 1, 8), int(job->parts.size()));
    for (int t = 0; t < tasks; ++t) {
        m_workers.start([this, job] {
            PickMatcher::Scratch scratch;
            for (size_t i; !job->stop && (i = job->next++) < job->parts.size();) {
                std::vector<int> found;
                job->parts[i]->search(job->matcher, found, scratch);
                {
                    std::lock_guard lock(job->mutex);
                    job->found[i] = std::move(found);
                    job->done[i] = 1;
                }
                // Queued to the model's thread, where rows have to be announced. The part is
                // marked done before this, so the call finds it.
                if (!job->stop)
                    QMetaObject::invokeMethod(
                        this, [this, generation = job->generation] { collect(generation); }, Qt::QueuedConnection);
            }
        });
    }
    m_job = std::move(job);
}

// Shows the matches of the parts searched so far, in order.
void PickViewModel::collect(int generation)
{
    if (!m_job || generation != m_generation)
        return;
    std::vector<int> found;
    {
        std::lock_guard lock(m_job->mutex);
        // Stops at the first part not done, to keep the matches in list order: if parts 0 and 2
        // are done, just 0 is taken, and 2 waits for the call that finds 1 done.
        while (m_job->delivered < m_job->parts.size() && m_job->done[m_job->delivered]) {
            std::vector<int> &part = m_job->found[m_job->delivered++];
            found.insert(found.end(), part.begin(), part.end());
            // Frees the part's memory, which clear() would keep as capacity.
            std::vector<int>().swap(part);
        }
    }
    const bool complete = m_job->delivered == m_job->parts.size();
    if (complete) {
        // Both are set before scan() runs: it returns at once while m_job is set, and it continues
        // from m_scanNext.
        m_scanNext = m_job->last;
        m_job.reset();
    }
    show(found);
    if (complete)
        scan();
    else
        Q_EMIT searchProgressed();
}

void PickViewModel::show(const std::vector<int> &found)
{
    // Qt's row signals cannot describe an empty insertion.
    if (found.empty())
        return;
    const int at = int(m_matches.size());
    beginInsertRows(QModelIndex(), at, at + int(found.size()) - 1);
    m_matches.insert(m_matches.end(), found.begin(), found.end());
    endInsertRows();
    if (at == 0)
        Q_EMIT firstMatchShown();
}

// Searches the rows not searched yet: on worker threads where the list hands its rows over, else
// here, a few milliseconds at a time, so that the events waiting get their turn.
void PickViewModel::scan()
{
    if (!m_filtered || m_job)
        return;
    const int available = m_list->rowCount();
    if (m_scanNext < available) {
        auto parts = m_list->Parts(m_scanNext, available);
        if (!parts.empty() && available - m_scanNext <= SearchHereRows) {
            // So few that a thread would cost more than it saves.
            std::vector<int> found;
            PickMatcher::Scratch scratch;
            for (const auto &part : parts)
                part->search(m_matcher, found, scratch);
            // Leaves nothing for the slice loop below, which serves lists that give no parts.
            m_scanNext = available;
            show(found);
        } else if (!parts.empty()) {
            startJob(std::move(parts), available);
            Q_EMIT searchProgressed();
            return;
        }
    }
    QElapsedTimer clock;
    clock.start();
    std::vector<int> found;
    while (m_scanNext < available) {
        if (m_list->Matches(m_scanNext, m_matcher))
            found.push_back(m_scanNext);
        ++m_scanNext;
        // The clock is read at every 64th row and the slice ends after 8 ms; m_scanNext keeps the
        // place for the next one.
        if ((m_scanNext & 63) == 0 && clock.nsecsElapsed() > 8'000'000)
            break;
    }
    show(found);
    if (m_scanNext < m_list->rowCount()) {
        m_slice.start();
    } else if (m_list->canFetchMore(QModelIndex())) {
        // What the list holds has been searched but it can load more: the next slice looks at what
        // has come by then.
        m_list->fetchMore(QModelIndex());
        m_slice.start();
    }
    Q_EMIT searchProgressed();
}

} // namespace vcl
