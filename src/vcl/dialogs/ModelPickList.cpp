#include "vcl/dialogs/ModelPickList.h"

namespace vcl {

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

} // namespace vcl
