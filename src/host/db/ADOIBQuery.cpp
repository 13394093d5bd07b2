/*
 * Runs a query's SQL text and keeps the rows read so far in memory as a data set. TADOIBQuery owns
 * the text, the parameters and the data set; opening the data set calls back into execute, which
 * binds the parameters and gets a RowSource from the connection's engine. The data set reads a
 * first window of rows and later ones through FetchMore, which views reach through QueryModel, and
 * drops the source when the rows end. A change of text or of ADO connection closes the data set,
 * and so does a connection about to close, because statements must end before it.
 */
#include "host/db/ADOIBQuery.h"

#include "host/db/DbEngine.h"
#include "host/db/RowSource.h"
#include "vcl/data/ParamBinding.h"
#include "vcl/kernel/SysUtils.h"

#include <QAbstractTableModel>

namespace host {

// --- where rows come from ----------------------------------------------------------------------

EQueryWrites::EQueryWrites(const TADOConnection &connection, const QString &what)
    : EDatabaseError(connection.ErrorMessage(what, reason()))
{
}

QString EQueryWrites::reason()
{
    return TADOConnection::tr("the query may only read data");
}

// --- the model a data source shows -------------------------------------------------------------

class QueryModel : public QAbstractTableModel
{
public:
    // The model stores no rows: it reads the data set's lists directly, so the data set must put
    // its changes between the begin and end calls below.
    explicit QueryModel(TADOIBDataSet *dataSet)
        : QAbstractTableModel(dataSet)
        , m_dataSet(dataSet)
    {
    }

    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : int(m_dataSet->m_rows.size());
    }
    int columnCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : int(m_dataSet->m_visible.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_dataSet->m_rows.size()
            || index.column() >= m_dataSet->m_visibleColumn.size())
            return {};
        // Model columns are the visible fields in field order, not the result's columns. With a
        // result of ID, NOME, CIDADE and the fields CIDADE, ID visible, the map is 2, 0 and model
        // column 0 reads CIDADE.
        const int column = m_dataSet->m_visibleColumn.at(index.column());
        const QVariant &v = m_dataSet->m_rows.at(index.row()).at(column);
        // Shown as text, NULL looks like an empty string; Qt::UserRole keeps the difference.
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return v.isNull() ? QString() : v.toString();
        if (role == Qt::UserRole)
            return v;
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= m_dataSet->m_visible.size())
            return QAbstractTableModel::headerData(section, orientation, role);
        const vcl::TField *field = m_dataSet->m_visible.at(section);
        if (role == Qt::DisplayRole)
            return field->DisplayLabel();
        // The field a column shows, and its width in characters, for lists that size columns.
        if (role == Qt::UserRole)
            return field->FieldName();
        if (role == Qt::UserRole + 1)
            return field->DisplayWidth();
        return {};
    }
    bool canFetchMore(const QModelIndex &parent) const override
    {
        return !parent.isValid() && m_dataSet->CanFetchMore();
    }
    void fetchMore(const QModelIndex &parent) override
    {
        if (parent.isValid())
            return;
        // A view asks from its paint or scroll code: an error is reported, not thrown through Qt.
        vcl::EventGuard::run([this] { m_dataSet->FetchMore(); });
    }

    void beginAppend(int first, int last) { beginInsertRows(QModelIndex(), first, last); }
    void endAppend() { endInsertRows(); }
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }

private:
    TADOIBDataSet *m_dataSet;
};

// --- TADOIBDataSet -----------------------------------------------------------------------------

TADOIBDataSet::TADOIBDataSet(TADOIBQuery *query)
    : TDataSet(query)
    , m_query(query)
    , m_model(new QueryModel(this))
{
}

TADOIBDataSet::~TADOIBDataSet()
{
    releaseSource();
}

void TADOIBDataSet::releaseSource() noexcept
{
    // The destructor and the catch blocks call this, so an error while the source ends must not
    // escape and take the place of the first one.
    try {
        m_source.reset();
    } catch (...) {
    }
}

bool TADOIBDataSet::IsEmpty() const
{
    return !Active() || m_rows.isEmpty();
}

QAbstractItemModel *TADOIBDataSet::Model()
{
    return m_model;
}

int TADOIBDataSet::ColumnIndex(const QString &name) const
{
    // Case is ignored, and where two columns share a name the first one is found.
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant TADOIBDataSet::ValueAt(int row, int column) const
{
    // Out of range gives an invalid QVariant, so CurrentValue can pass on the -1 of an unknown
    // column without a check.
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return {};
    return m_rows.at(row).at(column);
}

QVariant TADOIBDataSet::CurrentValue(const QString &column) const
{
    return ValueAt(RecNo(), ColumnIndex(column));
}

bool TADOIBDataSet::CanFetchMore() const
{
    // No source means that the data set is closed or its last row has been read.
    if (!m_source)
        return false;
    const int max = m_query->ADOMaxRecords();
    return max == 0 || m_rows.size() < max;
}

bool TADOIBDataSet::FetchMore()
{
    if (!CanFetchMore())
        return false;
    int count = WindowSize;
    const int max = m_query->ADOMaxRecords();
    // Keeps the total within the limit: with a limit of 250 and 200 rows held, at most 50 more are
    // asked for.
    if (max > 0)
        count = std::min(count, max - int(m_rows.size()));
    QList<QVariantList> batch;
    bool more = false;
    try {
        more = m_source->fetch(count, batch);
    } catch (...) {
        // The rows read so far are not the whole list: the data set closes, so that the next
        // open reads again instead of showing part of it as if it were all.
        releaseSource();
        Close();
        throw;
    }
    const bool added = !batch.isEmpty();
    if (added) {
        const int first = int(m_rows.size());
        // Both ends are inclusive: 50 rows added to 200 are announced as 200 to 249, before the
        // list grows.
        m_model->beginAppend(first, first + int(batch.size()) - 1);
        m_rows.append(std::move(batch));
        m_model->endAppend();
    }
    if (!more)
        releaseSource();
    return added;
}

void TADOIBDataSet::DoOpen()
{
    // Both ways out of this method must call endReset, or views would be left in the middle of a
    // reset.
    m_model->beginReset();
    try {
        releaseSource();
        m_rows.clear();
        m_columns.clear();
        m_source = m_query->execute();
        const int max = m_query->ADOMaxRecords();
        QList<QVariantList> first;
        const bool more = m_source->fetch(max > 0 ? std::min(max, FirstWindow) : FirstWindow, first);
        m_columns = m_source->columns();
        m_rows = std::move(first);
        // Can throw when a field names no column; the catch below then empties the lists, so no
        // rows remain from a failed open.
        adoptColumns();
        if (!more)
            releaseSource();
    } catch (...) {
        releaseSource();
        m_rows.clear();
        m_columns.clear();
        m_visible.clear();
        m_visibleColumn.clear();
        m_model->endReset();
        throw;
    }
    m_model->endReset();
}

void TADOIBDataSet::DoClose()
{
    m_model->beginReset();
    releaseSource();
    m_rows.clear();
    m_columns.clear();
    m_visible.clear();
    m_visibleColumn.clear();
    // Fields made by adoptColumns go, persistent ones stay. A leftover would make the next open
    // treat it as persistent and refuse a result without that column. The lists that point at
    // these fields are emptied before they are deleted.
    const QList<vcl::TField *> dynamic = std::exchange(m_dynamicFields, {});
    for (vcl::TField *field : dynamic) {
        RemoveField(field);
        delete field;
    }
    m_model->endReset();
}

// Persistent fields must name columns of the result; without any, every column becomes a field.
void TADOIBDataSet::adoptColumns()
{
    if (Fields().isEmpty()) {
        for (const QString &column : std::as_const(m_columns)) {
            auto *field = new TADOIBStringField(this);
            field->SetFieldName(column);
            AddField(field);
            m_dynamicFields << field;
        }
    }
    m_visible.clear();
    m_visibleColumn.clear();
    for (vcl::TField *field : Fields()) {
        // Hidden fields are checked as well, though they get no model column.
        const int column = ColumnIndex(field->FieldName());
        if (column < 0)
            throw vcl::EDatabaseError(
                tr("%1: the field '%2' is not in the query's result.").arg(m_query->objectName(), field->FieldName()));
        if (field->Visible()) {
            m_visible << field;
            m_visibleColumn << column;
        }
    }
}

// --- TCheckConstraints, TADOIBStringField ------------------------------------------------------

TCheckConstraint::TCheckConstraint(QObject *parent)
    : QObject(parent)
{
}

TCheckConstraints::TCheckConstraints(QObject *parent)
    : TCollection(parent)
{
}

QObject *TCheckConstraints::AddItem()
{
    auto *item = new TCheckConstraint(this);
    m_items << item;
    return item;
}

void TCheckConstraints::Clear()
{
    // The list is emptied before the items are deleted, so it does not hold pointers to deleted
    // objects.
    const QList<TCheckConstraint *> items = std::exchange(m_items, {});
    qDeleteAll(items);
}

TADOIBStringField::TADOIBStringField(QObject *owner)
    : TField(owner)
{
}

// --- TADOIBQuery -------------------------------------------------------------------------------

TADOIBQuery::TADOIBQuery(QObject *owner)
    : TComponent(owner)
    , m_sql(new vcl::TStrings(this))
    , m_params(new vcl::TParams(this))
    , m_dataSet(new TADOIBDataSet(this))
    , m_constraints(new TCheckConstraints(this))
{
    connect(m_sql, &vcl::TStrings::changed, this, &TADOIBQuery::sqlChanged);
}

TADOIBQuery::~TADOIBQuery()
{
    // Taken off first, so a connection that closes during destruction no longer calls into this
    // query.
    disconnect(m_closeWatch);
    try {
        m_dataSet->Close();
    } catch (...) {
    }
}

void TADOIBQuery::sqlChanged()
{
    // Rows read with the old text must not stay on show under the new one.
    Close();
    if (m_paramCheck)
        declareParams();
}

// The text is read for its parameters as the engine that runs it reads it, once it is known.
void TADOIBQuery::declareParams()
{
    // The connection set directly goes before the one of the database, as in Connection. With
    // neither, a default dialect serves until one is set and the text is read again.
    const TADOConnection *connection
        = m_connection ? m_connection.data() : (m_database ? m_database->Connection() : nullptr);
    m_params->ParseSQL(SqlText(), connection ? connection->Dialect() : vcl::SqlDialect {});
}

void TADOIBQuery::SetParamCheck(bool check)
{
    // Turning the check off keeps the parameters as they are, but execute then sends the text
    // without binding them.
    m_paramCheck = check;
    if (check)
        declareParams();
}

QString TADOIBQuery::SqlText() const
{
    return m_sql->Strings().join(QLatin1Char('\n'));
}

bool TADOIBQuery::Active() const
{
    return m_dataSet->Active();
}

void TADOIBQuery::SetActive(bool active)
{
    if (!active) {
        // Also cancels an opening that was put off until Loaded.
        m_openWhenLoaded = false;
        Close();
        return;
    }
    // A definition sets Active before the references to the connection are resolved.
    if (!m_loaded && !m_connection && !(m_database && m_database->Connection())) {
        m_openWhenLoaded = true;
        return;
    }
    Open();
}

void TADOIBQuery::SetADOConnection(TADOConnection *connection)
{
    if (connection != m_connection)
        Close();
    m_connection = connection;
    if (m_paramCheck)
        declareParams();
}

void TADOIBQuery::SetDataBase(TIBDatabase *database)
{
    m_database = database;
    if (m_paramCheck)
        declareParams();
}

TADOConnection *TADOIBQuery::Connection() const
{
    if (m_connection)
        return m_connection;
    if (m_database && m_database->Connection())
        return m_database->Connection();
    throw vcl::EDatabaseError(tr("%1: no database connection was set.").arg(objectName()));
}

void TADOIBQuery::Open()
{
    m_dataSet->Open();
}

void TADOIBQuery::Close()
{
    m_dataSet->Close();
}

bool TADOIBQuery::IsEmpty() const
{
    return m_dataSet->IsEmpty();
}

vcl::TParam *TADOIBQuery::ParamByName(const QString &name) const
{
    if (vcl::TParam *param = m_params->FindParam(name))
        return param;
    throw vcl::EDatabaseError(tr("%1: parameter '%2' not found.").arg(objectName(), name));
}

vcl::TField *TADOIBQuery::FieldByName(const QString &name) const
{
    if (vcl::TField *field = m_dataSet->FindField(name))
        return field;
    throw vcl::EDatabaseError(tr("%1: field '%2' not found.").arg(objectName(), name));
}

vcl::TField *TADOIBQuery::FindField(const QString &name) const
{
    return m_dataSet->FindField(name);
}

void TADOIBQuery::Loaded()
{
    // From here on SetActive no longer puts an opening off; without a connection it fails at once.
    m_loaded = true;
    if (m_paramCheck)
        declareParams();
    // Fields created as children of the query are handed to the data set before it opens, so
    // adoptColumns finds them and makes none of its own.
    for (QObject *child : children()) {
        auto *field = qobject_cast<vcl::TField *>(child);
        if (field && !m_dataSet->Fields().contains(field))
            m_dataSet->AddField(field);
    }
    if (m_openWhenLoaded) {
        // Cleared before Open, so an opening that fails is not tried again by a later Loaded.
        m_openWhenLoaded = false;
        Open();
    }
}

std::unique_ptr<RowSource> TADOIBQuery::execute()
{
    TADOConnection *connection = Connection();
    // Called for its effect: it opens the connection before the engine is asked for.
    connection->Database();
    // Drops the watch of the previous run, which may be on another connection; otherwise handlers
    // would pile up with each open.
    disconnect(m_closeWatch);
    // Statements end before their connection does.
    m_closeWatch = connect(connection, &TADOConnection::aboutToClose, this, [this] {
        Close();
        m_statement.reset();
    });

    DbEngine &engine = connection->Engine();
    vcl::BoundStatement bound;
    if (!m_paramCheck) {
        bound.statement = SqlText();
    } else {
        vcl::BindOptions options;
        options.owner = objectName();
        // A query under a data source takes unset parameters from the fields of its rows.
        options.unset = [this](const QString &name) -> std::optional<QVariant> {
            // The query's own data set is ruled out as master, since it cannot supply the values
            // it is being opened with. An inactive master or an unknown field gives nullopt, which
            // leaves the parameter unset for BindStatement.
            vcl::TDataSet *master = m_dataSource ? m_dataSource->DataSet() : nullptr;
            vcl::TField *field = master && master != m_dataSet && master->Active() ? master->FindField(name) : nullptr;
            if (!field)
                return std::nullopt;
            return field->Value();
        };
        bound = vcl::BindStatement(SqlText(), *m_params, engine, options);
    }
    // The statement is kept prepared while its text stays: a check run again and again with other
    // values binds them and runs, without compiling the text each time.
    if (!m_statement)
        m_statement = std::make_unique<KeptStatement>();
    // A statement without values is run without the kept one.
    return engine.rows(
        *connection, bound.statement, bound.values, bound.values.isEmpty() ? nullptr : m_statement.get());
}

std::unique_ptr<RowSource> openRows(TADOConnection *connection, const QString &statement, const QVariantList &values)
{
    // Opens the connection, or makes it again after a loss, as a screen's query does.
    connection->Database();
    // Passes no kept statement, so nothing stays prepared between calls.
    return connection->Engine().rows(*connection, statement, values, nullptr);
}

} // namespace host
