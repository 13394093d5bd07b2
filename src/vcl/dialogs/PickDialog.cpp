#include "vcl/dialogs/PickDialog.h"

#include "vcl/dialogs/Dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

namespace vcl {

// --- PickMatcher --------------------------------------------------------------------------------

namespace {

// The base letter of a Latin-1 letter encoded as 0xC3 followed by `second`; 0 for none.
char latin1Base(unsigned char second)
{
    static const char table[64 + 1] = "aaaaaaaceeeeiiii"
                                      "dnooooo\0ouuuuy\0s"
                                      "aaaaaaaceeeeiiii"
                                      "dnooooo\0ouuuuy\0y";
    return second >= 0x80 && second <= 0xBF ? table[second - 0x80] : 0;
}

} // namespace

namespace {

// Eight ASCII bytes in lower case.
inline uint64_t lowerAscii(uint64_t w)
{
    constexpr uint64_t ones = 0x0101010101010101ULL;
    const uint64_t low = w & (0x7F * ones);
    const uint64_t atLeastA = low + (0x80 - 'A') * ones;
    const uint64_t pastZ = low + (0x7F - 'Z') * ones;
    return w | ((atLeastA & ~pastZ & ~w & (0x80 * ones)) >> 2);
}

// Appends the folded `utf8` at `out`, which has room for `size` bytes (folding never lengthens
// a text); returns the end of what it wrote.
char *foldInto(const char *utf8, size_t size, char *out)
{
    size_t i = 0;
    while (i < size) {
        // Most text is ASCII: eight bytes at a time.
        if (i + 8 <= size) {
            uint64_t w;
            memcpy(&w, utf8 + i, 8);
            if (!(w & 0x8080808080808080ULL)) {
                w = lowerAscii(w);
                memcpy(out, &w, 8);
                out += 8;
                i += 8;
                continue;
            }
        }
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            *out++ = c >= 'A' && c <= 'Z' ? char(c + 32) : char(c);
        } else if (c == 0xC3 && i + 1 < size && latin1Base(static_cast<unsigned char>(utf8[i + 1]))) {
            *out++ = latin1Base(static_cast<unsigned char>(utf8[++i]));
        } else {
            *out++ = char(c);
        }
        ++i;
    }
    return out;
}

} // namespace

void PickMatcher::fold(const char *utf8, size_t size, std::string &out)
{
    out.resize(size);
    out.resize(size_t(foldInto(utf8, size, out.data()) - out.data()));
}

PickMatcher::PickMatcher(const QString &text)
{
    const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const QString &word : words) {
        const QByteArray bytes = word.toUtf8();
        std::string folded;
        fold(bytes.constData(), size_t(bytes.size()), folded);
        if (folded.size() > (m_words.empty() ? 0 : m_words[m_pivot].size()))
            m_pivot = m_words.size();
        m_words.push_back(std::move(folded));
    }
}

bool PickMatcher::matches(const char *utf8, size_t size) const
{
    fold(utf8, size, m_buffer);
    for (const std::string &word : m_words) {
        if (!memmem(m_buffer.data(), m_buffer.size(), word.data(), word.size()))
            return false;
    }
    return true;
}

void PickMatcher::matchRows(
    const char *text, const uint32_t *start, int rows, int base, std::vector<int> &found, Scratch &scratch) const
{
    // A thousand rows at a time: the folded copy stays small whatever the part.
    constexpr int Chunk = 1024;
    if (rows > Chunk) {
        for (int at = 0; at < rows; at += Chunk)
            matchRows(text, start + at, std::min(Chunk, rows - at), base + at, found, scratch);
        return;
    }
    if (rows <= 0 || m_words.empty())
        return;
    // The rows folded one after the other, each row's folded start and the start of its cells.
    scratch.text.resize(start[rows] - start[0]);
    scratch.start.resize(size_t(rows) + 1);
    scratch.cells.resize(size_t(rows));
    char *const folded = scratch.text.data();
    char *out = folded;
    for (int r = 0; r < rows; ++r) {
        scratch.start[size_t(r)] = uint32_t(out - folded);
        const char *row = text + start[r];
        const size_t size = start[r + 1] - start[r];
        const auto *keyEnd = static_cast<const char *>(memchr(row, 0, size));
        const size_t cells = keyEnd ? size_t(keyEnd - row) + 1 : size;
        scratch.cells[size_t(r)] = uint32_t(out - folded) + uint32_t(cells);
        // The key is not copied, only its room kept; NULs at its ends keep a word from running
        // into it or out of it.
        if (cells > 0) {
            out[0] = '\0';
            out[cells - 1] = '\0';
        }
        out = foldInto(row + cells, size - cells, out + cells);
    }
    scratch.start[size_t(rows)] = uint32_t(out - folded);

    // The longest word through the whole part, then the others in the rows it is found in.
    const std::string &pivot = m_words[m_pivot];
    const size_t end = size_t(out - folded);
    size_t pos = 0;
    int r = 0;
    while (pos < end) {
        const auto *hit = static_cast<const char *>(memmem(folded + pos, end - pos, pivot.data(), pivot.size()));
        if (!hit)
            break;
        const auto at = uint32_t(hit - folded);
        while (scratch.start[size_t(r) + 1] <= at)
            ++r;
        const uint32_t cells = scratch.cells[size_t(r)];
        const uint32_t rowEnd = scratch.start[size_t(r) + 1];
        if (at < cells) {
            // In the key, which is not a shown column.
            pos = cells;
            continue;
        }
        bool all = true;
        for (size_t w = 0; w < m_words.size() && all; ++w) {
            if (w != m_pivot)
                all = memmem(folded + cells, rowEnd - cells, m_words[w].data(), m_words[w].size()) != nullptr;
        }
        if (all)
            found.push_back(base + r);
        pos = rowEnd;
        ++r;
    }
}

bool PickMatcher::matches(const QString &text) const
{
    const QByteArray bytes = text.toUtf8();
    return matches(bytes.constData(), size_t(bytes.size()));
}

// --- ModelPickList ------------------------------------------------------------------------------

ModelPickList::ModelPickList(QAbstractItemModel *model, const QList<int> &columns, const QStringList &headings,
    const QList<int> &widths, int keyColumn, QObject *parent)
    : PickList(parent)
    , m_model(model)
    , m_columns(columns)
    , m_headings(headings)
    , m_widths(widths)
    , m_keyColumn(keyColumn)
{
    if (m_columns.isEmpty()) {
        for (int c = 0; c < model->columnCount(); ++c)
            m_columns << c;
    }
    m_wasLoading = model->canFetchMore(QModelIndex());
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this,
        [this](const QModelIndex &parent, int first, int last) {
            if (!parent.isValid())
                beginInsertRows(QModelIndex(), first, last);
        });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &parent) {
        if (parent.isValid())
            return;
        endInsertRows();
        if (m_wasLoading && !m_model->canFetchMore(QModelIndex())) {
            m_wasLoading = false;
            Q_EMIT finished();
        }
    });
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
    connect(model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &, const QModelIndex &) {
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    });
}

int ModelPickList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_model->rowCount();
}

int ModelPickList::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ModelPickList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    return m_model->index(index.row(), m_columns.at(index.column())).data(Qt::DisplayRole);
}

QVariant ModelPickList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return section < m_headings.size() ? QVariant(m_headings.at(section))
                                           : m_model->headerData(m_columns.at(section), Qt::Horizontal, role);
    if (role == Qt::UserRole + 1)
        return section < m_widths.size() ? QVariant(m_widths.at(section))
                                         : m_model->headerData(m_columns.at(section), Qt::Horizontal, role);
    return {};
}

bool ModelPickList::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_model->canFetchMore(QModelIndex());
}

void ModelPickList::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid())
        m_model->fetchMore(QModelIndex());
}

bool ModelPickList::Loading() const
{
    return m_model->canFetchMore(QModelIndex());
}

void ModelPickList::WaitForAll()
{
    while (m_model->canFetchMore(QModelIndex())) {
        const int before = m_model->rowCount();
        m_model->fetchMore(QModelIndex());
        if (m_model->rowCount() == before)
            break;
    }
}

bool ModelPickList::Matches(int row, const PickMatcher &matcher) const
{
    QByteArray text;
    for (int c = 0; c < m_columns.size(); ++c) {
        if (c)
            text += '\0';
        text += m_model->index(row, m_columns.at(c)).data().toString().toUtf8();
    }
    return matcher.matches(text.constData(), size_t(text.size()));
}

QString ModelPickList::Key(int row) const
{
    return m_model->index(row, m_keyColumn).data().toString();
}

// --- the rows the view shows --------------------------------------------------------------------

class PickViewModel : public QAbstractTableModel
{
public:
    PickViewModel(PickDialog *dialog, PickList *list)
        : QAbstractTableModel(dialog)
        , m_dialog(dialog)
        , m_list(list)
    {
        m_slice.setSingleShot(true);
        m_slice.setInterval(0);
        QObject::connect(&m_slice, &QTimer::timeout, [this] { scan(); });
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        if (parent.isValid())
            return 0;
        if (m_filtered)
            return int(m_matches.size());
        return m_seen + (m_tailKeys.empty() ? 0 : 1 + int(m_tailKeys.size()));
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_list->columnCount();
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        if (isPlaceholder(index.row()))
            return role == Qt::DisplayRole && index.column() == 0 ? PickDialog::tr("Loading...") : QVariant();
        if (const int tail = tailRow(index.row()); tail >= 0) {
            if (role == Qt::CheckStateRole && index.column() == 0 && m_dialog->m_multi)
                return m_dialog->tailMarked(m_tailKeys[size_t(tail)]) ? Qt::Checked : Qt::Unchecked;
            if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
                return m_list->TailData(tail, index.column());
            return {};
        }
        const int row = listRow(index.row());
        if (row < 0)
            return {};
        if (role == Qt::CheckStateRole && index.column() == 0 && m_dialog->m_multi)
            return m_dialog->isMarked(row) ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return m_list->index(row, index.column()).data(Qt::DisplayRole);
        return {};
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::CheckStateRole || index.column() != 0 || !m_dialog->m_multi)
            return false;
        if (const int tail = tailRow(index.row()); tail >= 0) {
            m_dialog->setTailMark(m_tailKeys[size_t(tail)], value.toInt() == Qt::Checked);
            Q_EMIT dataChanged(index, index, { Qt::CheckStateRole });
            return true;
        }
        const int row = listRow(index.row());
        if (row < 0)
            return false;
        m_dialog->setMark(row, value.toInt() == Qt::Checked);
        Q_EMIT dataChanged(index, index, { Qt::CheckStateRole });
        m_dialog->updateCount();
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // The row between the rows read and the last rows is neither picked nor stopped on.
        if (isPlaceholder(index.row()))
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.column() == 0 && m_dialog->m_multi)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        return m_list->headerData(section, orientation, role);
    }

    int listRow(int viewRow) const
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
        for (int p : m_pinnedSorted) {
            if (p <= row)
                ++row;
            else
                break;
        }
        return row;
    }

    // The view row of a list row, unfiltered.
    int viewRowOf(int row) const
    {
        const auto it = std::find(m_pinned.begin(), m_pinned.end(), row);
        if (it != m_pinned.end())
            return int(it - m_pinned.begin());
        const auto before = std::lower_bound(m_pinnedSorted.begin(), m_pinnedSorted.end(), row);
        return int(m_pinned.size()) + row - int(before - m_pinnedSorted.begin());
    }

    // The last rows, read apart: listed after the rows read and a row saying that the rows
    // between are still loading, unless a filter is on (it lists the rows read).
    const std::vector<QString> &tailKeys() const { return m_tailKeys; }
    bool isPlaceholder(int viewRow) const { return !m_filtered && !m_tailKeys.empty() && viewRow == m_seen; }
    int tailRow(int viewRow) const
    {
        if (m_filtered || m_tailKeys.empty() || viewRow <= m_seen || viewRow > m_seen + int(m_tailKeys.size()))
            return -1;
        return viewRow - m_seen - 1;
    }
    void showTail(std::vector<QString> keys)
    {
        if (!m_tailKeys.empty() || keys.empty())
            return;
        if (m_filtered) {
            m_tailKeys = std::move(keys);
            return;
        }
        beginInsertRows(QModelIndex(), m_seen, m_seen + int(keys.size()));
        m_tailKeys = std::move(keys);
        endInsertRows();
    }
    void dropTail()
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

    // Rows [first, last] of the list arrived; those in `pinned` are listed first.
    void arrived(int last, const std::vector<int> &pinned)
    {
        if (m_filtered) {
            m_seen = last + 1;
            if (!m_job && !m_slice.isActive())
                m_slice.start();
            return;
        }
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

    ~PickViewModel() override
    {
        retire();
        for (auto &job : m_retired)
            job->join();
    }

    void setFilter(const QString &text)
    {
        // A search still running for the text before is of no use now.
        retire();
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

    bool searching() const { return m_filtered && (m_job || m_slice.isActive() || m_scanNext < m_list->rowCount()); }

    // The unfiltered order: the rows listed first, then the others as the list holds them.
    std::vector<int> listOrder(const std::vector<bool> &marks) const
    {
        std::vector<int> rows;
        for (int p : m_pinned) {
            if (marks[size_t(p)])
                rows.push_back(p);
        }
        size_t next = 0;
        for (int row = 0; row < int(marks.size()); ++row) {
            if (next < m_pinnedSorted.size() && m_pinnedSorted[next] == row) {
                ++next;
                continue;
            }
            if (marks[size_t(row)])
                rows.push_back(row);
        }
        return rows;
    }

    void refreshChecks()
    {
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), { Qt::CheckStateRole });
    }

private:
    // Rows a search reads at once on the GUI thread: well under a millisecond.
    static constexpr int SearchHereRows = 4096;

    // A search of some rows on threads of its own. Its threads take the parts one by one; the
    // matches of each part are handed to the view in the parts' order.
    struct Job
    {
        PickMatcher matcher;
        std::vector<std::shared_ptr<const PickPart>> parts;
        int last = 0; // one past the last row it searches
        int generation = 0;
        std::atomic<bool> stop { false };
        std::atomic<size_t> next { 0 };
        std::atomic<int> running { 0 };
        std::mutex mutex;
        std::vector<std::vector<int>> found;
        std::vector<char> done;
        size_t delivered = 0; // GUI thread only
        std::vector<std::thread> threads;

        void join()
        {
            for (std::thread &t : threads)
                t.join();
            threads.clear();
        }
    };

    // Stops the running search without waiting for it; its threads are joined once they are done.
    void retire()
    {
        ++m_generation;
        if (m_job) {
            m_job->stop = true;
            m_retired.push_back(std::move(m_job));
        }
        std::erase_if(m_retired, [](const std::unique_ptr<Job> &job) {
            if (job->running.load() > 0)
                return false;
            job->join();
            return true;
        });
    }

    void startJob(std::vector<std::shared_ptr<const PickPart>> parts, int last)
    {
        auto job = std::make_unique<Job>();
        job->matcher = m_matcher;
        job->parts = std::move(parts);
        job->last = last;
        job->generation = m_generation;
        job->found.resize(job->parts.size());
        job->done.resize(job->parts.size(), 0);
        const int threads = int(std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8));
        const int count = std::min(threads, int(job->parts.size()));
        job->running = count;
        Job *j = job.get();
        for (int t = 0; t < count; ++t) {
            j->threads.emplace_back([this, j] {
                PickMatcher::Scratch scratch;
                for (size_t i; !j->stop && (i = j->next++) < j->parts.size();) {
                    std::vector<int> found;
                    j->parts[i]->search(j->matcher, found, scratch);
                    {
                        std::lock_guard lock(j->mutex);
                        j->found[i] = std::move(found);
                        j->done[i] = 1;
                    }
                    if (!j->stop)
                        QMetaObject::invokeMethod(
                            this, [this, generation = j->generation] { collect(generation); }, Qt::QueuedConnection);
                }
                --j->running;
            });
        }
        m_job = std::move(job);
    }

    // Shows the matches of the parts searched so far, in order.
    void collect(int generation)
    {
        if (!m_job || generation != m_generation)
            return;
        std::vector<int> found;
        {
            std::lock_guard lock(m_job->mutex);
            while (m_job->delivered < m_job->parts.size() && m_job->done[m_job->delivered]) {
                std::vector<int> &part = m_job->found[m_job->delivered++];
                found.insert(found.end(), part.begin(), part.end());
                std::vector<int>().swap(part);
            }
        }
        const bool complete = m_job->delivered == m_job->parts.size();
        if (complete) {
            m_scanNext = m_job->last;
            m_job->join();
            m_job.reset();
        }
        show(found);
        if (complete)
            scan();
        else
            m_dialog->updateCount();
    }

    void show(const std::vector<int> &found)
    {
        if (found.empty())
            return;
        const int at = int(m_matches.size());
        beginInsertRows(QModelIndex(), at, at + int(found.size()) - 1);
        m_matches.insert(m_matches.end(), found.begin(), found.end());
        endInsertRows();
        if (at == 0)
            m_dialog->m_view->setCurrentIndex(index(0, 0));
    }

    // Searches the rows not searched yet: on other threads where the list hands its rows over,
    // else here, a few milliseconds at a time, so that the events waiting get their turn.
    void scan()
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
                m_scanNext = available;
                show(found);
            } else if (!parts.empty()) {
                startJob(std::move(parts), available);
                m_dialog->updateCount();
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
            if ((m_scanNext & 63) == 0 && clock.nsecsElapsed() > 8'000'000)
                break;
        }
        show(found);
        if (m_scanNext < m_list->rowCount()) {
            m_slice.start();
        } else if (m_list->canFetchMore(QModelIndex())) {
            m_list->fetchMore(QModelIndex());
            m_slice.start();
        }
        m_dialog->updateCount();
    }

    PickDialog *m_dialog;
    PickList *m_list;
    int m_seen = 0;
    std::vector<int> m_pinned;
    std::vector<int> m_pinnedSorted;
    std::vector<QString> m_tailKeys;
    bool m_filtered = false;
    PickMatcher m_matcher;
    std::vector<int> m_matches;
    int m_scanNext = 0;
    QTimer m_slice;
    int m_generation = 0;
    std::unique_ptr<Job> m_job;
    std::vector<std::unique_ptr<Job>> m_retired;
};

// --- PickDialog ---------------------------------------------------------------------------------

namespace {

enum { MarkAll, MarkNone, Invert };

QStringList pastedCodes(const QString &text)
{
    QStringList codes;
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
        const QString code = line.section(QLatin1Char('\t'), 0, 0).trimmed();
        if (!code.isEmpty())
            codes << code;
    }
    return codes;
}

} // namespace

PickDialog::PickDialog(const PickRequest &request, QWidget *parent)
    : QDialog(parent)
    , m_multi(request.multiSelect)
{
    setWindowTitle(request.title.isEmpty() ? QCoreApplication::applicationName() : request.title);
    if (request.list) {
        m_list = request.list;
    } else {
        m_ownList = std::make_unique<ModelPickList>(request.model, request.columns, request.headings, request.widths,
            request.keyColumn >= 0 ? request.keyColumn : request.columns.value(0, 0));
        m_list = m_ownList.get();
    }
    for (const QString &key : request.preselectedKeys)
        m_pinnedKeys.insert(key);
    m_wantedKeys = m_pinnedKeys;

    auto *layout = new QVBoxLayout(this);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("filter"));
    m_filter->setClearButtonEnabled(true);
    m_filter->setPlaceholderText(m_multi ? tr("Filter (paste a column of codes to mark them)") : tr("Search"));
    m_filter->installEventFilter(this);
    m_filter->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_filter, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // The standard menu, with Paste going where a pasted column of codes is understood.
        std::unique_ptr<QMenu> menu(m_filter->createStandardContextMenu());
        if (QAction *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste"))) {
            paste->disconnect();
            connect(paste, &QAction::triggered, this, [this] {
                const QString text = QGuiApplication::clipboard()->text();
                if (m_multi && pastedCodes(text).size() > 1)
                    markPastedCodes(text);
                else
                    m_filter->paste();
            });
        }
        menu->exec(m_filter->mapToGlobal(at));
    });
    layout->addWidget(m_filter);

    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("rows"));
    m_viewModel = new PickViewModel(this, m_list);
    m_view->setModel(m_viewModel);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->setTabKeyNavigation(false);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->installEventFilter(this);
    layout->addWidget(m_view, 1);

    auto *bottom = new QHBoxLayout;
    auto addButton = [&](const QString &caption, const QString &name, auto slot) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(name);
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, slot);
        bottom->addWidget(button);
    };
    if (m_multi) {
        addButton(tr("&All"), QStringLiteral("all"), [this] { markAll(); });
        addButton(tr("&None"), QStringLiteral("none"), [this] { markNone(); });
        addButton(tr("&Invert"), QStringLiteral("invert"), [this] { invertMarks(); });
    }
    bottom->addStretch(1);
    // The counts and the status on a line of their own, the status wrapped: a message naming
    // codes is read whole, however narrow the dialog.
    auto *info = new QHBoxLayout;
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("count"));
    m_count->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    info->addWidget(m_count, 0, Qt::AlignTop);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    m_status->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    info->addWidget(m_status, 1);
    layout->addLayout(info);
    auto *buttons = new QDialogButtonBox(this);
    // Qt's own buttons, so that their captions come from Qt's translations.
    QPushButton *ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    ok->setFocusPolicy(Qt::NoFocus);
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setFocusPolicy(Qt::NoFocus);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);

    // A double-click picks the row, or with several to pick toggles its mark.
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (m_multi)
            toggleMark(index.row());
        else
            accept();
    });
    connect(m_filter, &QLineEdit::textChanged, this, [this] { filterChanged(); });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &now) {
        // Moving elsewhere ends following the end.
        if (!m_movingToEnd && now.row() != m_viewModel->rowCount() - 1)
            m_followEnd = false;
    });
    // Rows arriving above the first row shown (before the last rows read apart, or the selection
    // listed first) would push what the user reads out of sight: the view keeps that row on top,
    // or stays at the bottom when it was there.
    connect(m_viewModel, &QAbstractItemModel::rowsAboutToBeInserted, this,
        [this](const QModelIndex &parent, int first, int) {
            const int top = m_view->rowAt(0);
            m_keepOnTop = !parent.isValid() && !m_followEnd && top > 0 && first <= top ? top : -1;
            const QScrollBar *bar = m_view->verticalScrollBar();
            m_keepAtBottom = m_keepOnTop >= 0 && bar->value() == bar->maximum();
        });
    connect(m_viewModel, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        if (m_followEnd) {
            goToEnd();
        } else if (m_keepOnTop >= 0) {
            // The scroll range follows the rows only once the view is laid out again.
            m_view->doItemsLayout();
            if (m_keepAtBottom)
                m_view->scrollToBottom();
            else
                m_view->scrollTo(
                    m_viewModel->index(m_keepOnTop + last - first + 1, 0), QAbstractItemView::PositionAtTop);
        }
        m_keepOnTop = -1;
    });
    connect(m_viewModel, &QAbstractItemModel::modelReset, this, [this] { m_followEnd = false; });
    connect(m_list, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &parent, int first, int last) {
        if (!parent.isValid())
            rowsArrived(first, last);
    });
    connect(m_list, &PickList::finished, this, [this] {
        dropTail();
        const QString error = m_list->LoadError();
        if (!error.isEmpty()) {
            m_status->setText(error);
            m_status->setProperty("sticky", true);
        }
        updateCount();
    });
    connect(m_list, &PickList::tailArrived, this, [this] { tailArrived(); });
    connect(m_view->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] {
        // Scrolled to the bottom while rows still arrive: the last rows are read apart too.
        const QScrollBar *bar = m_view->verticalScrollBar();
        if (bar->sliderPosition() >= bar->maximum() && m_list->Loading() && m_filter->text().trimmed().isEmpty())
            m_scrolledToEnd = m_list->ReadTail();
    });
    connect(m_list, &QAbstractItemModel::modelReset, this, [this] {
        // The rows were read again: nothing of the old marks applies.
        m_marks.clear();
        m_marked = 0;
        m_tailMarks.clear();
        m_viewModel->dropTail();
        m_viewModel->setFilter(m_filter->text());
    });

    if (m_list->rowCount() > 0)
        rowsArrived(0, m_list->rowCount() - 1);
    if (m_multi) {
        for (int row : request.preselected)
            setMark(row, true);
    }
    const int current = request.current >= 0 ? request.current : request.preselected.value(0, -1);
    if (!m_multi && current >= 0) {
        // The current row may lie beyond the rows a lazy model has read so far.
        while (current >= m_list->rowCount() && m_list->canFetchMore(QModelIndex())) {
            const int before = m_list->rowCount();
            m_list->fetchMore(QModelIndex());
            if (m_list->rowCount() == before)
                break;
        }
        m_current = current;
    }
    if (m_current >= 0 && m_current < m_viewModel->rowCount()) {
        m_view->setCurrentIndex(m_viewModel->index(m_current, 0));
        m_view->scrollTo(m_viewModel->index(m_current, 0), QAbstractItemView::PositionAtCenter);
    } else if (m_viewModel->rowCount() > 0) {
        m_view->setCurrentIndex(m_viewModel->index(0, 0));
    }
    sizeColumns();
    updateCount();
    int width = 40;
    for (int c = 0; c < m_list->columnCount(); ++c)
        width += m_view->columnWidth(c);
    resize(std::clamp(width, 420, 1000), 460);
    m_filter->setFocus();
}

PickDialog::~PickDialog() = default;

int PickDialog::listRow(int viewRow) const
{
    return m_viewModel->listRow(viewRow);
}

int PickDialog::shownRows() const
{
    return m_viewModel->rowCount();
}

bool PickDialog::isMarked(int listRow) const
{
    return listRow >= 0 && size_t(listRow) < m_marks.size() && m_marks[size_t(listRow)];
}

int PickDialog::markedCount() const
{
    return m_marked + tailMarkedCount();
}

bool PickDialog::tailMarked(const QString &key) const
{
    return m_tailMarks.value(key, m_defaultMark != m_wantedKeys.contains(key));
}

void PickDialog::setTailMark(const QString &key, bool marked)
{
    m_tailMarks.insert(key, marked);
    updateCount();
}

int PickDialog::tailMarkedCount() const
{
    int count = 0;
    for (const QString &key : m_viewModel->tailKeys())
        count += tailMarked(key) ? 1 : 0;
    return count;
}

// End while rows still arrive: the last rows, read apart, are shown at once when the list can
// read them; else the last row read is current and stays so as rows arrive.
void PickDialog::endAsked()
{
    if (m_list->Loading() && m_filter->text().trimmed().isEmpty())
        m_list->ReadTail();
    goToEnd();
    m_followEnd = m_list->Loading() || searching();
}

void PickDialog::tailArrived()
{
    std::vector<QString> keys;
    keys.reserve(size_t(m_list->TailRows()));
    for (int row = 0; row < m_list->TailRows(); ++row)
        keys.push_back(m_list->TailKey(row));
    m_viewModel->showTail(std::move(keys));
    if (m_followEnd)
        goToEnd();
    else if (m_scrolledToEnd)
        m_view->scrollToBottom();
    m_scrolledToEnd = false;
    updateCount();
}

// Every row is here: the last rows read apart give way to the same rows of the list, their
// marks and the current row going over by key.
void PickDialog::dropTail()
{
    const std::vector<QString> keys = m_viewModel->tailKeys();
    if (keys.empty())
        return;
    const int currentTail = m_viewModel->tailRow(m_view->currentIndex().row());
    const int rows = m_list->rowCount();
    auto rowOf = [&](size_t i) {
        // Where the key stands when nothing changed between the two reads; else looked for.
        const int guess = rows - int(keys.size()) + int(i);
        if (guess >= 0 && m_list->Key(guess) == keys[i])
            return guess;
        for (int row = rows - 1; row >= 0; --row) {
            if (m_list->Key(row) == keys[i])
                return row;
        }
        return -1;
    };
    for (size_t i = 0; i < keys.size(); ++i) {
        const auto mark = m_tailMarks.constFind(keys[i]);
        if (mark != m_tailMarks.cend())
            setMark(rowOf(i), *mark);
    }
    m_tailMarks.clear();
    const int current = currentTail >= 0 ? rowOf(size_t(currentTail)) : -1;
    {
        const QScopedValueRollback moving(m_movingToEnd, true);
        m_viewModel->dropTail();
        if (currentTail >= 0) {
            const int viewRow = current >= 0 ? m_viewModel->viewRowOf(current) : m_viewModel->rowCount() - 1;
            const QModelIndex at = m_viewModel->index(viewRow, std::max(m_view->currentIndex().column(), 0));
            m_view->setCurrentIndex(at);
            m_view->scrollTo(at);
        }
    }
    m_viewModel->refreshChecks();
}

bool PickDialog::searching() const
{
    return m_viewModel->searching();
}

void PickDialog::setMark(int row, bool marked)
{
    if (row < 0 || size_t(row) >= m_marks.size() || m_marks[size_t(row)] == marked)
        return;
    m_marks[size_t(row)] = marked;
    m_marked += marked ? 1 : -1;
}

void PickDialog::toggleMark(int viewRow)
{
    const QModelIndex check = m_viewModel->index(viewRow, 0);
    if (!check.isValid() || !(m_viewModel->flags(check) & Qt::ItemIsUserCheckable))
        return;
    const bool marked = m_viewModel->data(check, Qt::CheckStateRole).toInt() == Qt::Checked;
    m_viewModel->setData(check, marked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

void PickDialog::rowsArrived(int first, int last)
{
    if (size_t(last) >= m_marks.size()) {
        const size_t from = m_marks.size();
        m_marks.resize(size_t(last) + 1, m_defaultMark);
        if (m_defaultMark)
            m_marked += int(m_marks.size() - from);
    }
    std::vector<int> pinned;
    if (!m_wantedKeys.isEmpty()) {
        for (int row = first; row <= last; ++row) {
            const QString key = m_list->Key(row);
            if (!m_wantedKeys.contains(key))
                continue;
            setMark(row, !m_defaultMark);
            if (m_pinnedKeys.remove(key))
                pinned.push_back(row);
        }
    }
    m_viewModel->arrived(last, pinned);
    if (!m_columnsSized)
        sizeColumns();
    updateCount();
}

// Columns as wide as their heading and the widest text of the first rows: measuring every row
// of a large list would cost more than it tells.
void PickDialog::sizeColumns()
{
    const int rows = std::min(m_list->rowCount(), 200);
    if (rows == 0 && m_list->Loading())
        return;
    const QFontMetrics metrics = m_view->fontMetrics();
    const int digit = metrics.horizontalAdvance(QLatin1Char('0'));
    const QFontMetrics headerMetrics = m_view->horizontalHeader()->fontMetrics();
    const int check = m_multi ? m_view->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 8 : 0;
    for (int c = 0; c < m_list->columnCount(); ++c) {
        int width = headerMetrics.horizontalAdvance(m_list->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        for (int r = 0; r < rows; ++r)
            width = std::max(width, metrics.horizontalAdvance(m_list->index(r, c).data().toString()));
        width = std::min(width, 60 * digit) + 16 + (c == 0 ? check : 0);
        m_view->setColumnWidth(c, width);
    }
    m_columnsSized = rows > 0;
}

void PickDialog::goToEnd()
{
    const int rows = m_viewModel->rowCount();
    if (rows == 0)
        return;
    const QScopedValueRollback moving(m_movingToEnd, true);
    m_view->setCurrentIndex(m_viewModel->index(rows - 1, std::max(m_view->currentIndex().column(), 0)));
    m_view->scrollToBottom();
}

void PickDialog::updateCount()
{
    const bool filtered = !m_filter->text().trimmed().isEmpty();
    QString count;
    if (m_multi)
        count = tr("%L1 of %L2 marked").arg(markedCount()).arg(m_list->rowCount() + int(m_viewModel->tailKeys().size()));
    if (filtered)
        count += (count.isEmpty() ? QString() : QStringLiteral(" · ")) + tr("%Ln row(s) found", nullptr, shownRows());
    else if (!m_multi)
        count = tr("%Ln row(s)", nullptr, shownRows());
    m_count->setText(count);
    if (m_list->Loading() && !m_list->canFetchMore(QModelIndex()))
        m_status->setText(tr("Loading... %Ln row(s) read", nullptr, m_list->rowCount()));
    else if (m_viewModel->searching())
        m_status->setText(tr("Searching..."));
    else if (filtered && m_viewModel->rowCount() == 0)
        m_status->setText(tr("No row contains the text searched for."));
    else if (m_status->property("sticky").toBool())
        return;
    else
        m_status->clear();
}

void PickDialog::filterChanged()
{
    m_status->setProperty("sticky", false);
    m_viewModel->setFilter(m_filter->text());
    if (m_viewModel->rowCount() > 0 && !m_view->currentIndex().isValid())
        m_view->setCurrentIndex(m_viewModel->index(0, 0));
    updateCount();
}

// "Todos", "Nenhum" and "Inverter" act on the rows shown: the filtered ones, or the whole list,
// including the rows still to arrive.
void PickDialog::applyToShown(int how)
{
    const bool whole = m_filter->text().trimmed().isEmpty();
    if (whole) {
        // The last rows read apart, as the rows they stand for will be.
        QHash<QString, bool> tail;
        for (const QString &key : m_viewModel->tailKeys())
            tail.insert(key, how == Invert ? !tailMarked(key) : how == MarkAll);
        m_tailMarks = std::move(tail);
        const bool mark = how == MarkAll;
        for (size_t row = 0; row < m_marks.size(); ++row)
            m_marks[row] = how == Invert ? !m_marks[row] : mark;
        m_marked = how == Invert ? int(m_marks.size()) - m_marked : (mark ? int(m_marks.size()) : 0);
        // Inverting keeps the exceptions: a selected row still to come arrives unmarked.
        m_defaultMark = how == Invert ? !m_defaultMark : mark;
        if (how != Invert)
            m_wantedKeys.clear();
    } else {
        for (int viewRow = 0; viewRow < m_viewModel->rowCount(); ++viewRow) {
            const int row = m_viewModel->listRow(viewRow);
            setMark(row, how == Invert ? !isMarked(row) : how == MarkAll);
        }
    }
    m_viewModel->refreshChecks();
    updateCount();
}

void PickDialog::markAll()
{
    applyToShown(MarkAll);
}

void PickDialog::markNone()
{
    applyToShown(MarkNone);
}

void PickDialog::invertMarks()
{
    applyToShown(Invert);
}

int PickDialog::markPastedCodes(const QString &text)
{
    QStringList codes = pastedCodes(text);
    codes.removeDuplicates();
    const QSet<QString> wanted(codes.begin(), codes.end());
    // Every row must be here to tell which codes exist.
    m_list->WaitForAll();
    const int rows = m_list->rowCount();
    // A column copied from a spreadsheet may hold any column the user sees, not only the key: the
    // codes go by the key when it holds them all, else by the column that holds the most of them,
    // the key first on a tie.
    auto cell = [this](int row, int column) {
        return (column < 0 ? m_list->Key(row) : m_list->index(row, column).data().toString()).trimmed();
    };
    int column = -1;
    QSet<QString> found;
    for (int c = -1; c < m_list->columnCount() && found.size() < wanted.size(); ++c) {
        QSet<QString> here;
        for (int row = 0; row < rows; ++row) {
            if (const QString value = cell(row, c); wanted.contains(value))
                here.insert(value);
        }
        if (here.size() > found.size()) {
            column = c;
            found = std::move(here);
        }
    }
    if (!found.isEmpty()) {
        for (int row = 0; row < rows; ++row) {
            if (found.contains(cell(row, column)))
                setMark(row, true);
        }
    }
    m_viewModel->refreshChecks();

    QStringList missing;
    for (const QString &code : std::as_const(codes)) {
        if (!found.contains(code))
            missing << code;
    }
    QString message = found.isEmpty() ? QString() : tr("%n pasted code(s) marked.", nullptr, int(found.size()));
    if (!missing.isEmpty()) {
        // The codes not found, as many as a line or two can take; the rest counted.
        constexpr int Named = 10;
        QStringList named;
        for (const QString &code : missing.mid(0, Named))
            named << (code.size() > 30 ? code.left(29) + QChar(0x2026) : code);
        QString list = named.join(QStringLiteral(", "));
        if (missing.size() > Named)
            list += tr(" and %n more", nullptr, int(missing.size()) - Named);
        message = found.isEmpty()
            ? tr("No pasted code is in the list: %1").arg(list)
            : message + QLatin1Char(' ') + tr("%n not in the list: %1", nullptr, int(missing.size())).arg(list);
    }
    m_status->setText(message);
    m_status->setProperty("sticky", true);
    updateCount();
    return int(found.size());
}

QList<int> PickDialog::pickedRows() const
{
    QList<int> rows;
    if (m_multi) {
        for (int row : m_viewModel->listOrder(m_marks))
            rows << row;
    } else {
        const int row = m_viewModel->listRow(m_view->currentIndex().row());
        if (row >= 0)
            rows << row;
    }
    return rows;
}

void PickDialog::done(int result)
{
    // The answer names every marked row: rows still to arrive may be marked too.
    // So does a last row read apart that is current: the list's own row stands for it.
    const bool tailCurrent = m_viewModel->tailRow(m_view->currentIndex().row()) >= 0;
    if (result == Accepted && m_list->Loading()
        && (m_multi ? m_defaultMark || !m_pinnedKeys.isEmpty() || tailMarkedCount() > 0 : tailCurrent)) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_list->WaitForAll();
        QApplication::restoreOverrideCursor();
    }
    QDialog::done(result);
}

bool PickDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == m_filter) {
        if (key->matches(QKeySequence::Paste) && m_multi) {
            const QString text = QGuiApplication::clipboard()->text();
            if (pastedCodes(text).size() > 1) {
                markPastedCodes(text);
                return true;
            }
            return false;
        }
        // Moving through the rows works from the filter box; Home and End too while it is empty.
        const bool moves = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || key->key() == Qt::Key_PageUp
            || key->key() == Qt::Key_PageDown
            || ((key->key() == Qt::Key_Home || key->key() == Qt::Key_End)
                && (m_filter->text().isEmpty() || key->modifiers() & Qt::ControlModifier));
        // Up or Down into the list stops on the row highlighted there (the first match of a
        // filter), so that Space marks the row the user sees.
        if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && m_view->currentIndex().isValid()) {
            m_view->setFocus();
            return true;
        }
        if (moves) {
            m_view->setFocus();
            QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers() & ~Qt::ControlModifier, key->text());
            QApplication::sendEvent(m_view, &copy);
            return true;
        }
        return false;
    }
    if (watched == m_view) {
        // Home and End go to the first and last row, not column: a row is what one picks.
        if (key->key() == Qt::Key_End) {
            endAsked();
            return true;
        }
        if (key->key() == Qt::Key_Home && !(key->modifiers() & Qt::ControlModifier)) {
            QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers() | Qt::ControlModifier);
            QApplication::sendEvent(m_view, &copy);
            return true;
        }
        if (key->key() == Qt::Key_Space && m_multi) {
            if (m_view->currentIndex().isValid())
                toggleMark(m_view->currentIndex().row());
            return true;
        }
        if (key->key() == Qt::Key_Backspace) {
            m_filter->setFocus();
            m_filter->backspace();
            return true;
        }
        // Typing in the list goes on in the filter box.
        const QString text = key->text();
        if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            m_filter->setFocus();
            m_filter->insert(text);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vcl
