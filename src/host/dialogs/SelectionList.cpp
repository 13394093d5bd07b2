/*
 * Feeds a pick dialog with the rows of a query while they are still being read. Each row becomes
 * UTF-8 text in a block: the key first, then the visible fields, separated by NUL bytes. Rows the
 * query already holds are listed in the constructor; the rest come from a worker thread through
 * m_pending and drain(), or, without a separate reader, in timer slices through the query itself.
 * Both ways add rows through addBlock() and end in finish(). The listed rows are touched only on
 * the object's thread; m_mutex guards what the worker hands over.
 */
#include "host/dialogs/SelectionList.h"

#include "host/db/ADOIBQuery.h"
#include "host/db/DbEngine.h"
#include "vcl/data/Db.h"
#include "vcl/kernel/SysUtils.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <climits>
#include <functional>

namespace host {

Q_LOGGING_CATEGORY(lcSelection, "backoffice.selection")

namespace {

// The first rows arrive in a small block so that they show at once; later blocks are larger.
constexpr int FirstBlockRows = 1024;
constexpr int BlockRows = 16384;

void appendCell(SelectionList::Block &block, const char *text, size_t size, bool first)
{
    // The separator goes before each cell but the first, so an empty cell still keeps its place:
    // `7`, empty, `Ana` is stored as 7, NUL, NUL, Ana.
    if (!first)
        block.text += '\0';
    // A NUL inside a value would split the cell; a blank stands in for it.
    const size_t at = block.text.size();
    block.text.append(text, size);
    if (memchr(text, 0, size)) {
        for (size_t i = at; i < block.text.size(); ++i) {
            if (block.text[i] == '\0')
                block.text[i] = ' ';
        }
    }
}

void appendCell(SelectionList::Block &block, const QVariant &value, bool first)
{
    const QByteArray text = value.isNull() ? QByteArray() : value.toString().toUtf8();
    appendCell(block, text.constData(), size_t(text.size()), first);
}

using Hand = std::function<void(std::shared_ptr<const SelectionList::Block>)>;

// Rows are handed over in blocks: the first small, so that they show at once, the later larger.
class BlockMaker
{
public:
    BlockMaker(const Hand &hand, int firstRows)
        : m_hand(hand)
        , m_limit(firstRows)
    {
        m_block = std::make_shared<SelectionList::Block>();
    }
    SelectionList::Block &row()
    {
        m_block->start.push_back(uint32_t(m_block->text.size()));
        return *m_block;
    }
    void rowDone()
    {
        // The closing offset is not there yet, so rows() is one short of the rows written: with a
        // limit of 1024 the block goes out when it has 1024 offsets and rows() gives 1023.
        if (m_block->rows() + 1 >= m_limit)
            flush();
    }
    void flush()
    {
        if (m_block->start.empty())
            return;
        // The closing offset makes row r the bytes from start[r] up to start[r + 1], for the last
        // row too.
        m_block->start.push_back(uint32_t(m_block->text.size()));
        // Once handed over, the block is never written again, which lets other threads read it
        // without a lock.
        m_hand(std::move(m_block));
        m_block = std::make_shared<SelectionList::Block>();
        m_limit = BlockRows;
    }

private:
    const Hand &m_hand;
    int m_limit;
    std::shared_ptr<SelectionList::Block> m_block;
};

// Reads `sql` apart, from row `skip` on, `most` rows at most (0: every row), into blocks.
QString readRows(const ApartReader &reader, const QString &sql, const std::vector<int> &columns, int skip, int most,
    BlockMaker &blocks, const std::atomic<bool> &stop)
{
    const QString error = reader.read(
        sql, columns, skip, most,
        [&blocks](const std::vector<CellText> &cells) {
            SelectionList::Block &block = blocks.row();
            for (size_t c = 0; c < cells.size(); ++c)
                appendCell(block, cells[c].data, cells[c].size, c == 0);
            blocks.rowDone();
        },
        stop);
    // Runs after an error or a stop too, so that the rows read before it still reach the list.
    blocks.flush();
    return error;
}

} // namespace

SelectionList::SelectionList(TADOIBDataSet *dataSet, const QString &keyField, QObject *parent)
    : vcl::PickList(parent)
    , m_dataSet(dataSet)
{
    TADOIBQuery *query = dataSet->QueryComponent();
    const int key = dataSet->ColumnIndex(keyField);
    if (key < 0)
        throw vcl::EDatabaseError(
            tr("%1: the field '%2' is not in the query's result.").arg(query->objectName(), keyField));
    // The key is stored as cell 0 whether or not it is shown; a visible key field is stored a
    // second time among the shown ones. Shown column c is therefore cell c + 1.
    m_columns << key;
    for (vcl::TField *field : dataSet->Fields()) {
        if (!field->Visible())
            continue;
        m_columns << dataSet->ColumnIndex(field->FieldName());
        m_headings << field->DisplayLabel();
        m_widths << field->DisplayWidth();
    }

    // What the query has read already is listed at once.
    const int fetched = dataSet->FetchedRows();
    if (fetched > 0) {
        auto block = std::make_shared<Block>();
        for (int row = 0; row < fetched; ++row) {
            block->start.push_back(uint32_t(block->text.size()));
            for (int c = 0; c < m_columns.size(); ++c)
                appendCell(*block, dataSet->ValueAt(row, m_columns.at(c)), c == 0);
        }
        block->start.push_back(uint32_t(block->text.size()));
        addBlock(std::move(block));
    }
    m_copied = fetched;
    if (!dataSet->CanFetchMore())
        return;

    m_loading = true;
    TADOConnection *connection = query->Connection();
    // The separate reader is given only the SQL text, the columns and a range of rows, so a
    // statement with a row limit or parameters has to go on through the query.
    const bool plain = query->ADOMaxRecords() == 0 && (!query->ParamCheck() || query->Params()->Count() == 0);
    DbEngine &engine = connection->Engine();
    if (plain)
        m_source = engine.apartReader(*connection);
    if (!m_source) {
        m_slice.setSingleShot(true);
        m_slice.setInterval(0);
        connect(&m_slice, &QTimer::timeout, this, [this] { readSlice(); });
        m_slice.start();
        return;
    }
    m_reversedSql = vcl::ReversedOrderBy(query->SqlText(), engine.dialect());
    // Rows already copied are skipped: with 50 fetched, the separate read begins at row 50,
    // counted from 0.
    startReader(query->SqlText(), fetched);
}

SelectionList::~SelectionList()
{
    // The readers hand their rows here: they end first, promptly once told to stop.
    m_stop = true;
    // Waiting here, in the body, keeps m_source, m_mutex and m_pending alive until both readers
    // have let go of them.
    m_workers.wait();
}

void SelectionList::startReader(const QString &sql, int skip)
{
    const std::vector<int> columns(m_columns.begin(), m_columns.end());
    m_reading = true;
    m_workers.startWaiting([this, sql, columns, skip] {
        const Hand hand = [this](std::shared_ptr<const Block> block) {
            bool post = false;
            {
                std::lock_guard lock(m_mutex);
                if (block)
                    m_pending.push_back(std::move(block));
                // One queued drain() serves all the blocks that arrive before it runs, so a new
                // one is posted only when none is waiting.
                post = !m_drainPosted;
                m_drainPosted = true;
            }
            m_ready.notify_all();
            if (post)
                QMetaObject::invokeMethod(
                    this, [this] { drain(); }, Qt::QueuedConnection);
        };
        BlockMaker blocks(hand, FirstBlockRows);
        const QString error = readRows(*m_source, sql, columns, skip, 0, blocks, m_stop);
        {
            std::lock_guard lock(m_mutex);
            // Set after the last block has gone into m_pending, so whoever sees the flag under the
            // lock can also take every block.
            m_readerDone = true;
            m_readerError = error;
        }
        // The null block carries no rows; it wakes WaitForAll() and makes sure that a drain() runs
        // after m_readerDone is set, even when the read gave no rows.
        hand(nullptr);
    });
}

// The last rows, from the end of the reversed order, turned back into the list's order.
bool SelectionList::ReadTail()
{
    if (m_tailAsked)
        return true;
    // Without a reversed statement or a separate reader there is nothing to run, and once loading
    // is over TailRows() reports 0 whatever was read.
    if (!m_loading || m_reversedSql.isEmpty() || !m_reading)
        return false;
    m_tailAsked = true;
    const std::vector<int> columns(m_columns.begin(), m_columns.end());
    m_workers.startWaiting([this, sql = m_reversedSql, columns] {
        std::shared_ptr<const Block> reversed;
        const Hand hand = [&reversed](std::shared_ptr<const Block> block) { reversed = std::move(block); };
        // With a limit out of reach the rows stay in one block, so `reversed` is set at most once;
        // TailLimit is what bounds them.
        BlockMaker blocks(hand, INT_MAX);
        const QString error = readRows(*m_source, sql, columns, 0, TailLimit, blocks, m_stop);
        auto tail = std::make_shared<Block>();
        if (error.isEmpty() && reversed) {
            tail->text.reserve(reversed->text.size());
            // Walks the block backwards and copies whole rows, their NULs included: rows read as
            // D, C, B become B, C, D with fresh offsets.
            for (int r = reversed->rows() - 1; r >= 0; --r) {
                tail->start.push_back(uint32_t(tail->text.size()));
                tail->text.append(reversed->text, reversed->start[size_t(r)],
                    reversed->start[size_t(r) + 1] - reversed->start[size_t(r)]);
            }
            tail->start.push_back(uint32_t(tail->text.size()));
        } else if (!error.isEmpty() && !m_stop) {
            // End goes on as without the last rows: to the last row read, following the end.
            qCWarning(lcSelection) << "reading the last rows failed:" << error;
        }
        QMetaObject::invokeMethod(
            this,
            [this, tail] {
                // The list may have finished while this call was queued; finish() has then dropped
                // the tail and it must not come back. A failed or empty read arrives here as a
                // block without rows.
                if (!m_loading || tail->rows() <= 0)
                    return;
                m_tail = tail;
                Q_EMIT tailArrived();
            },
            Qt::QueuedConnection);
    });
    return true;
}

int SelectionList::TailRows() const
{
    return m_loading && m_tail ? m_tail->rows() : 0;
}

namespace {

// Cell `column` of a row's text, the key being cell 0.
QString cellOf(const SelectionList::Block &block, int row, int column)
{
    const char *p = block.text.data() + block.start[size_t(row)];
    const char *end = block.text.data() + block.start[size_t(row) + 1];
    // Each pass steps over one cell and its NUL: in `7`, `Ana`, `Lisboa`, column 2 steps over two
    // cells and gives Lisboa. A row with fewer cells gives an empty text.
    for (int skip = column; skip > 0 && p < end; --skip) {
        p = static_cast<const char *>(memchr(p, 0, size_t(end - p)));
        if (!p)
            return QString();
        ++p;
    }
    const char *cellEnd = static_cast<const char *>(memchr(p, 0, size_t(end - p)));
    return QString::fromUtf8(p, (cellEnd ? cellEnd : end) - p);
}

} // namespace

QString SelectionList::TailKey(int row) const
{
    return row >= 0 && row < TailRows() ? cellOf(*m_tail, row, 0) : QString();
}

QVariant SelectionList::TailData(int row, int column) const
{
    if (row < 0 || row >= TailRows() || column < 0 || column >= columnCount())
        return {};
    return cellOf(*m_tail, row, column + 1);
}

QString SelectionList::LoadError() const
{
    if (m_error.isEmpty())
        return {};
    return tr("Reading the list stopped before its end (%1). The list shows the rows read; close it and open it again "
              "to see every row.")
        .arg(m_error);
}

// Takes over the blocks the reader has handed over.
void SelectionList::drain()
{
    std::deque<std::shared_ptr<const Block>> blocks;
    bool done = false;
    QString error;
    {
        std::lock_guard lock(m_mutex);
        blocks.swap(m_pending);
        m_drainPosted = false;
        // Read in the same locked step as the swap: when it is true, the blocks just taken include
        // the reader's last, so finish() may follow them.
        done = m_readerDone;
        error = m_readerError;
    }
    for (auto &block : blocks)
        addBlock(std::move(block));
    if (done && m_loading)
        finish(error);
}

void SelectionList::WaitForAll()
{
    if (m_reading) {
        // The queued drain() cannot run while this thread waits, so the blocks are taken here
        // directly. A drain() still queued afterwards finds no blocks and m_loading false, and
        // does nothing.
        while (m_loading) {
            {
                std::unique_lock lock(m_mutex);
                m_ready.wait(lock, [this] { return !m_pending.empty() || m_readerDone; });
            }
            drain();
        }
        return;
    }
    while (m_loading)
        readSlice();
}

// One slice of reading through the query: a few windows, then the events waiting get their turn.
void SelectionList::readSlice()
{
    QElapsedTimer clock;
    clock.start();
    QString error;
    bool more = true;
    try {
        // The clock is looked at before each fetch, so a slow one can run past the 8 ms.
        while (more && clock.elapsed() < 8)
            more = m_dataSet->FetchMore();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
        more = false;
    }
    const int fetched = m_dataSet->FetchedRows();
    if (fetched > m_copied) {
        auto block = std::make_shared<Block>();
        for (int row = m_copied; row < fetched; ++row) {
            block->start.push_back(uint32_t(block->text.size()));
            for (int c = 0; c < m_columns.size(); ++c)
                appendCell(*block, m_dataSet->ValueAt(row, m_columns.at(c)), c == 0);
        }
        block->start.push_back(uint32_t(block->text.size()));
        m_copied = fetched;
        addBlock(std::move(block));
    }
    if (more && m_dataSet->CanFetchMore())
        m_slice.start();
    else
        finish(error);
}

void SelectionList::finish(const QString &error)
{
    m_loading = false;
    m_tail.reset();
    m_error = error;
    if (!error.isEmpty())
        qCWarning(lcSelection) << "reading the rows stopped:" << error;
    // m_loading and m_error are set before the signal, so its receivers see the final state.
    Q_EMIT finished();
}

void SelectionList::addBlock(std::shared_ptr<const Block> block)
{
    const int rows = block->rows();
    if (rows <= 0)
        return;
    // Qt takes both ends as inclusive: with 50 rows listed, a block of 1024 announces rows 50 to
    // 1073, and the next block starts at 1074.
    beginInsertRows(QModelIndex(), m_rows, m_rows + rows - 1);
    m_blockFirst.push_back(m_rows);
    m_blocks.push_back(std::move(block));
    m_rows += rows;
    endInsertRows();
}

std::pair<const SelectionList::Block *, int> SelectionList::locate(int row) const
{
    // Needs a row from 0 to m_rows - 1, which the callers check. The last block starting at or
    // before the row holds it: with starts 0, 50 and 1074, row 60 is row 10 of the second block.
    const auto it = std::upper_bound(m_blockFirst.begin(), m_blockFirst.end(), row);
    const size_t index = size_t(it - m_blockFirst.begin()) - 1;
    return { m_blocks[index].get(), row - m_blockFirst[index] };
}

int SelectionList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int SelectionList::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headings.size());
}

QVariant SelectionList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const auto [block, row] = locate(index.row());
    return cellOf(*block, row, index.column() + 1);
}

QVariant SelectionList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_headings.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_headings.at(section);
    if (role == Qt::UserRole + 1)
        return m_widths.at(section);
    return {};
}

bool SelectionList::Matches(int row, const vcl::PickMatcher &matcher) const
{
    if (row < 0 || row >= m_rows)
        return false;
    const auto [block, at] = locate(row);
    const char *p = block->text.data() + block->start[size_t(at)];
    const char *end = block->text.data() + block->start[size_t(at) + 1];
    // The key is not a shown column unless a shown field holds it too.
    const char *cells = static_cast<const char *>(memchr(p, 0, size_t(end - p)));
    if (!cells)
        return false;
    return matcher.matches(cells + 1, size_t(end - cells - 1));
}

QString SelectionList::Key(int row) const
{
    if (row < 0 || row >= m_rows)
        return {};
    const auto [block, at] = locate(row);
    const char *p = block->text.data() + block->start[size_t(at)];
    const char *end = block->text.data() + block->start[size_t(at) + 1];
    const char *keyEnd = static_cast<const char *>(memchr(p, 0, size_t(end - p)));
    return QString::fromUtf8(p, (keyEnd ? keyEnd : end) - p);
}

namespace {

// Rows of a block for a search on another thread; the block lives as long as the part.
class BlockPart : public vcl::PickPart
{
public:
    // `from` counts rows within the block; `first` is the number the same row has in the whole
    // list.
    BlockPart(std::shared_ptr<const SelectionList::Block> block, int from, int count, int first)
        : m_block(std::move(block))
        , m_from(from)
        , m_count(count)
        , m_first(first)
    {
    }
    void search(
        const vcl::PickMatcher &matcher, std::vector<int> &found, vcl::PickMatcher::Scratch &scratch) const override
    {
        matcher.matchRows(m_block->text.data(), m_block->start.data() + m_from, m_count, m_first, found, scratch);
    }

private:
    std::shared_ptr<const SelectionList::Block> m_block;
    int m_from;
    int m_count;
    int m_first;
};

} // namespace

std::vector<std::shared_ptr<const vcl::PickPart>> SelectionList::Parts(int first, int last) const
{
    std::vector<std::shared_ptr<const vcl::PickPart>> parts;
    first = std::max(first, 0);
    last = std::min(last, m_rows);
    // Gives one part for each block touched; `last` is exclusive. With blocks starting at 0, 50
    // and 1074, Parts(40, 60) gives ten rows from row 40 of the first block, then ten from row 0
    // of the second.
    while (first < last) {
        const auto it = std::upper_bound(m_blockFirst.begin(), m_blockFirst.end(), first);
        const size_t index = size_t(it - m_blockFirst.begin()) - 1;
        const int from = first - m_blockFirst[index];
        const int count = std::min(m_blocks[index]->rows() - from, last - first);
        parts.push_back(std::make_shared<BlockPart>(m_blocks[index], from, count, first));
        first += count;
    }
    return parts;
}

size_t SelectionList::StoredBytes() const
{
    // Adds up capacity rather than size, as that is what is allocated. Blocks still in m_pending
    // and the tail are not counted.
    size_t bytes = 0;
    for (const auto &block : m_blocks)
        bytes += block->text.capacity() + block->start.capacity() * sizeof(uint32_t);
    return bytes;
}

} // namespace host
