#pragma once

#include "vcl/vcl_export.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vcl {

struct PickRequest;

// What a filter looks for: its words, each of which a row must hold somewhere in its shown
// columns, ignoring case and the accents of Portuguese ("sao" finds "São").
class VCL_EXPORT PickMatcher
{
public:
    PickMatcher() = default;
    explicit PickMatcher(const QString &text);

    bool isEmpty() const { return m_words.empty(); }
    // `utf8` is a row's shown cells, separated by NUL bytes so that no word spans two cells.
    bool matches(const char *utf8, size_t size) const;
    bool matches(const QString &text) const;

    // Lower case and without accents, byte for byte where nothing changes.
    static void fold(const char *utf8, size_t size, std::string &out);

    // What a search on another thread reuses from one part to the next.
    struct Scratch
    {
        std::string text;
        std::vector<uint32_t> start;
        std::vector<uint32_t> cells;
    };
    // Rows laid out one after the other, row r from text + start[r] to text + start[r + 1], its
    // cells NUL-separated, the first cell (the key) not searched: appends `base + r` for every
    // row that matches. Safe on any thread: it changes nothing but `scratch` and `found`.
    void matchRows(
        const char *text, const uint32_t *start, int rows, int base, std::vector<int> &found, Scratch &scratch) const;

private:
    std::vector<std::string> m_words;
    // The longest word: the one a search looks for first.
    size_t m_pivot = 0;
    mutable std::string m_buffer;
};

// Some of a list's rows, for a search on another thread: a part stays valid and unchanged for
// as long as anyone holds it, whatever happens to the list meanwhile.
class VCL_EXPORT PickPart
{
public:
    virtual ~PickPart() = default;
    // Appends the list rows of this part that match, in order.
    virtual void search(const PickMatcher &matcher, std::vector<int> &found, PickMatcher::Scratch &scratch) const = 0;
};

// Rows a pick dialog lists: a table whose columns are the shown columns (the horizontal header
// gives the heading, and under Qt::UserRole + 1 the width in characters), each row with a key.
// Rows may still be arriving while the dialog is open: they are appended with rowsInserted.
class VCL_EXPORT PickList : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // More rows are on their way.
    virtual bool Loading() const = 0;
    // Returns once every row is here.
    virtual void WaitForAll() = 0;
    virtual bool Matches(int row, const PickMatcher &matcher) const = 0;
    virtual QString Key(int row) const = 0;
    // The rows [first, last) as parts that a search may read on other threads; none when the list
    // cannot hand its rows over, and the search calls Matches on the GUI thread in short slices.
    virtual std::vector<std::shared_ptr<const PickPart>> Parts(int first, int last) const
    {
        Q_UNUSED(first);
        Q_UNUSED(last);
        return {};
    }
    // Asks for the last rows while the rows before them are still on their way, so that End can
    // show them at once; false when the list cannot read them apart. tailArrived() tells when
    // they are here. They are not rows of the list: they arrive again in their turn.
    virtual bool ReadTail() { return false; }
    // The last rows read apart, in the list's order; none once every row is here.
    virtual int TailRows() const { return 0; }
    virtual QString TailKey(int row) const
    {
        Q_UNUSED(row);
        return {};
    }
    virtual QVariant TailData(int row, int column) const
    {
        Q_UNUSED(row);
        Q_UNUSED(column);
        return {};
    }
    // Why the rows stopped before the last, in words for the user; empty when they did not.
    virtual QString LoadError() const { return {}; }

Q_SIGNALS:
    // The last row has arrived.
    void finished();
    // The last rows read apart are here.
    void tailArrived();
};

// A PickList over any model: the request's shown columns, the key from one of its columns.
// A model that fetches lazily is read further as the dialog needs its rows.
class VCL_EXPORT ModelPickList : public PickList
{
    Q_OBJECT
public:
    ModelPickList(QAbstractItemModel *model, const QList<int> &columns, const QStringList &headings,
        const QList<int> &widths, int keyColumn, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    bool Loading() const override;
    void WaitForAll() override;
    bool Matches(int row, const PickMatcher &matcher) const override;
    QString Key(int row) const override;

private:
    QAbstractItemModel *m_model;
    QList<int> m_columns;
    QStringList m_headings;
    QList<int> m_widths;
    int m_keyColumn;
    bool m_wasLoading = false;
};

class PickViewModel;

// The list dialog behind DialogService::pickRows. With several rows to pick, every row has a
// check box, the rows marked at the start are listed first, and the filter box narrows the rows
// as the user types (the search runs on other threads, or in short slices between events, so
// typing never waits for it).
// With one row to pick, the filter finds the row and Enter takes the current one.
class VCL_EXPORT PickDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PickDialog(const PickRequest &request, QWidget *parent = nullptr);
    ~PickDialog() override;

    // What the user picked: the marked rows in the order the list shows them unfiltered, or the
    // current row; rows of the request's list (or model).
    QList<int> pickedRows() const;

    PickList *list() const { return m_list; }
    QLineEdit *filterEdit() const { return m_filter; }
    QTableView *view() const { return m_view; }
    QLabel *countLabel() const { return m_count; }
    QLabel *statusLabel() const { return m_status; }
    // The list row shown at a row of the view.
    int listRow(int viewRow) const;
    int shownRows() const;
    bool isMarked(int listRow) const;
    int markedCount() const;
    // True while a filter is still looking through the rows.
    bool searching() const;

    void markAll();
    void markNone();
    void invertMarks();
    // Marks the rows whose codes are the lines of `text` (the first cell of each, as a
    // spreadsheet copies a column): keys, or else the texts of a shown column; returns how many
    // of the codes were found.
    int markPastedCodes(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void setMark(int row, bool marked);
    void toggleMark(int viewRow);
    void applyToShown(int how);
    void filterChanged();
    void rowsArrived(int first, int last);
    void updateCount();
    void sizeColumns();
    void goToEnd();
    void endAsked();
    void tailArrived();
    void dropTail();
    bool tailMarked(const QString &key) const;
    void setTailMark(const QString &key, bool marked);
    int tailMarkedCount() const;

    PickList *m_list = nullptr;
    std::unique_ptr<PickList> m_ownList;
    PickViewModel *m_viewModel = nullptr;
    QLineEdit *m_filter = nullptr;
    QTableView *m_view = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_status = nullptr;
    bool m_multi = false;
    int m_current = -1;
    std::vector<bool> m_marks;
    int m_marked = 0;
    // Marks for rows that have not arrived yet: all of them after "Todos" on the whole list.
    bool m_defaultMark = false;
    // Keys whose rows arrive with the other mark (the selection on opening, also listed first).
    QSet<QString> m_wantedKeys;
    QSet<QString> m_pinnedKeys;
    bool m_columnsSized = false;
    // End was pressed while rows were still arriving: the last row stays current as they come.
    bool m_followEnd = false;
    bool m_movingToEnd = false;
    // The row shown on top while rows are being inserted above it; -1 when none are.
    int m_keepOnTop = -1;
    bool m_keepAtBottom = false;
    // The last rows, read apart while the rows before them arrive: their marks, by key, that
    // differ from what the rows would get on arriving; the list's own once the rows are here.
    QHash<QString, bool> m_tailMarks;
    bool m_scrolledToEnd = false;

    friend class PickViewModel;
};

} // namespace vcl
