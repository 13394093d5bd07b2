#pragma once

#include "vcl/dialogs/PickMatcher.h"
#include "vcl/vcl_export.h"

#include <QAbstractTableModel>
#include <memory>
#include <vector>

namespace vcl {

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

} // namespace vcl
