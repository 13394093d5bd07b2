#pragma once

#include "host/host_export.h"
#include "vcl/dialogs/PickList.h"
#include "vcl/kernel/WorkerTasks.h"

#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace host {

class ApartReader;
class TADOIBDataSet;

// The rows of a lookup as a selection dialog lists them: the visible fields and the key, held
// as UTF-8 text, a block of rows at a time, instead of a QVariant per cell, so that a million
// clients fit in a fraction of the memory.
//
// The rows the query has already read are shown at once. On an SQLite file or a PostgreSQL
// server a reader on a worker thread (its own connection, read-only) reads the rest of the same
// text while the dialog is open, so that the query keeps no more than its first rows; a text
// with parameters, or an in-memory database, is read further through the query in short slices
// between events. While the reader reads, the last rows can be read apart, from the end of the
// text's ORDER BY, for End to show at once. Closing the list stops its readers, a statement that
// the server is running for them included.
class HOST_EXPORT SelectionList : public vcl::PickList
{
    Q_OBJECT
public:
    // Raises EDatabaseError when the result has no column `keyField`.
    SelectionList(TADOIBDataSet *dataSet, const QString &keyField, QObject *parent = nullptr);
    ~SelectionList() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    bool Loading() const override { return m_loading; }
    void WaitForAll() override;
    bool Matches(int row, const vcl::PickMatcher &matcher) const override;
    QString Key(int row) const override;
    std::vector<std::shared_ptr<const vcl::PickPart>> Parts(int first, int last) const override;
    bool ReadTail() override;
    int TailRows() const override;
    QString TailKey(int row) const override;
    QVariant TailData(int row, int column) const override;
    QString LoadError() const override;

    // How many rows the last rows read apart are, at most.
    static constexpr int TailLimit = 256;

    // Memory the rows take, in bytes.
    size_t StoredBytes() const;
    // Why reading stopped early; empty when it did not.
    QString Error() const { return m_error; }

    struct Block
    {
        std::string text; // per row: the key, then each shown cell, NUL-separated
        std::vector<uint32_t> start; // offset of each row, and one past the last
        int rows() const { return int(start.size()) - 1; }
    };

private:
    void addBlock(std::shared_ptr<const Block> block);
    void drain();
    void readSlice();
    void finish(const QString &error);
    void startReader(const QString &sql, int skip);
    std::pair<const Block *, int> locate(int row) const;

    TADOIBDataSet *m_dataSet;
    QStringList m_headings;
    QList<int> m_widths;
    QList<int> m_columns; // result columns: the key first, then the shown ones
    std::vector<std::shared_ptr<const Block>> m_blocks;
    std::vector<int> m_blockFirst;
    int m_rows = 0;
    bool m_loading = false;
    QString m_error;
    // Where a reader thread reads from, when the rows are read apart.
    std::unique_ptr<ApartReader> m_source;
    QString m_reversedSql; // empty when the end cannot be read apart

    // The readers, on worker threads; the reader of the rows hands over its blocks here.
    vcl::WorkerTasks m_workers;
    bool m_reading = false;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::shared_ptr<const Block>> m_pending;
    bool m_readerDone = false;
    bool m_drainPosted = false;
    QString m_readerError;
    std::atomic<bool> m_stop { false };

    // The last rows, read apart while the reader reads.
    bool m_tailAsked = false;
    std::shared_ptr<const Block> m_tail;

    // Without a reader: the query is read further in slices.
    QTimer m_slice;
    int m_copied = 0;
};

} // namespace host
