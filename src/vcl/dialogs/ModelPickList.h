#pragma once

#include "vcl/dialogs/PickList.h"
#include "vcl/vcl_export.h"

namespace vcl {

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

} // namespace vcl
