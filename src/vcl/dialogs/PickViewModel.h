#pragma once

#include "vcl/dialogs/PickMatcher.h"
#include "vcl/kernel/WorkerTasks.h"

#include <QAbstractTableModel>
#include <QTimer>
#include <memory>
#include <vector>

namespace vcl {

class PickList;
class PickMarks;
class PickPart;

// The rows a pick dialog shows of its list: unfiltered, the selection on opening first, then the
// other rows as the list holds them, and after them the last rows read apart, if any, behind a
// row saying that the rows between are loading; filtered, the rows that match, found as the
// search goes (on the worker threads where the list hands its rows over, else here in short
// slices, so that typing never waits for it).
class PickViewModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // `marks` is null where one row is picked: then the rows have no check box.
    PickViewModel(PickList *list, PickMarks *marks, QObject *parent = nullptr);
    ~PickViewModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The list row shown at a view row; -1 for none (a last row read apart, the row between).
    int listRow(int viewRow) const;
    // The view row of a list row, unfiltered.
    int viewRowOf(int row) const;

    // The last rows, read apart: listed after the rows read and a row saying that the rows
    // between are still loading, unless a filter is on (it lists the rows read).
    const std::vector<QString> &tailKeys() const { return m_tailKeys; }
    bool isPlaceholder(int viewRow) const { return !m_filtered && !m_tailKeys.empty() && viewRow == m_seen; }
    // The last row read apart shown at a view row; -1 for none.
    int tailRow(int viewRow) const;
    void showTail(std::vector<QString> keys);
    void dropTail();

    // Rows up to `last` of the list arrived; those in `pinned` are listed first.
    void arrived(int last, const std::vector<int> &pinned);

    void setFilter(const QString &text);
    bool searching() const;

    // The marked rows in the unfiltered order: the rows listed first, then the others as the
    // list holds them.
    std::vector<int> markedInOrder() const;
    void refreshChecks();

Q_SIGNALS:
    // The user changed a mark.
    void marksChanged();
    // The search found more rows or went on.
    void searchProgressed();
    // A search shows its first match.
    void firstMatchShown();

private:
    struct Job;
    void retire();
    void startJob(std::vector<std::shared_ptr<const PickPart>> parts, int last);
    void collect(int generation);
    void show(const std::vector<int> &found);
    void scan();

    PickList *m_list;
    PickMarks *m_marks;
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
    std::shared_ptr<Job> m_job;
    WorkerTasks m_workers;
};

} // namespace vcl
