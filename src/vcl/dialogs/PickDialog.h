#pragma once

#include "vcl/dialogs/PickList.h"
#include "vcl/dialogs/PickMarks.h"
#include "vcl/vcl_export.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QTableView;

namespace vcl {

struct PickRequest;

class PickViewModel;

// The list dialog behind DialogService::pickRows. With several rows to pick, every row has a
// check box, the rows marked at the start are listed first, and the filter box narrows the rows
// as the user types (the search runs on other threads, or in short slices between events, so
// typing never waits for it). The marks live in a PickMarks, the rows shown in a PickViewModel.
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
    void toggleMark(int viewRow);
    void applyToShown(PickMarks::Change how);
    void filterChanged();
    void rowsArrived(int first, int last);
    void updateCount();
    void sizeColumns();
    void goToEnd();
    void endAsked();
    void tailArrived();
    void dropTail();

    PickList *m_list = nullptr;
    std::unique_ptr<PickList> m_ownList;
    PickMarks m_marks;
    PickViewModel *m_viewModel = nullptr;
    QLineEdit *m_filter = nullptr;
    QTableView *m_view = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_status = nullptr;
    bool m_multi = false;
    int m_current = -1;
    bool m_columnsSized = false;
    // End was pressed while rows were still arriving: the last row stays current as they come.
    bool m_followEnd = false;
    bool m_movingToEnd = false;
    // The row shown on top while rows are being inserted above it; -1 when none are.
    int m_keepOnTop = -1;
    bool m_keepAtBottom = false;
    bool m_scrolledToEnd = false;
};

} // namespace vcl
