#include "host/db/ADOIBQuery.h"

#include "host/db/PgConnection.h"
#include "host/db/RowSource.h"
#include "host/db/SqliteEngine.h"
#include "vcl/data/ParamBinding.h"
#include "vcl/kernel/SysUtils.h"

#include <QAbstractTableModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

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

namespace {

// SQLite through QtSql's forward-only query, which steps the statement as rows are asked for
// and keeps none it has passed.
class SqliteRows : public RowSource
{
public:
    // `query` runs on the connection; `prepared`: it holds this text already, from an earlier open.
    SqliteRows(
        TADOConnection *connection, QSqlQuery &query, bool prepared, const QString &sql, const QVariantList &values)
        : m_query(query)
        , m_connection(connection)
    {
        const QString failed = TADOConnection::tr("Error running the query");
        if (sql.trimmed().isEmpty())
            connection->RaiseError(failed, TADOConnection::tr("the query is empty"));
        m_query.setForwardOnly(true);
        if (!prepared) {
            // What the screens and reports run only reads, as on a server's read-only session:
            // a report's query is a text any user may change.
            const sqlite::Prepared outcome = sqlite::prepareReading(m_query, sql);
            if (outcome == sqlite::Prepared::Writes)
                throw EQueryWrites(*connection, failed);
            if (outcome == sqlite::Prepared::Failed)
                connection->RaiseError(failed, errorDetail(m_query.lastError()));
        }
        for (const QVariant &v : values)
            m_query.addBindValue(sqliteValue(v));
        if (!m_query.exec())
            connection->RaiseError(failed, errorDetail(m_query.lastError()));
        const QSqlRecord record = m_query.record();
        for (int c = 0; c < record.count(); ++c)
            m_columns << record.fieldName(c);
    }

    ~SqliteRows() override { m_query.finish(); }

    QStringList columns() const override { return m_columns; }

    bool fetch(int count, QList<QVariantList> &rows) override
    {
        if (m_done)
            return false;
        const int n = int(m_columns.size());
        for (int i = 0; i < count; ++i) {
            if (!m_query.next()) {
                m_done = true;
                if (m_query.lastError().isValid())
                    m_connection->RaiseError(
                        TADOConnection::tr("Error reading the query's rows"), errorDetail(m_query.lastError()));
                m_query.finish();
                return false;
            }
            QVariantList row;
            row.reserve(n);
            for (int c = 0; c < n; ++c) {
                if (m_query.isNull(c)) {
                    row << QVariant();
                    continue;
                }
                QVariant v = m_query.value(c);
                // A blob reads as the text it holds, as every other value the lists show.
                if (v.metaType().id() == QMetaType::QByteArray)
                    v = QString::fromUtf8(v.toByteArray());
                row << std::move(v);
            }
            rows << std::move(row);
        }
        return true;
    }

private:
    // The value in the type the driver binds as SQLite's own: integers, reals, texts, NULL.
    static QVariant sqliteValue(const QVariant &v)
    {
        switch (v.metaType().id()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            return {};
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::LongLong:
            return QVariant(v.toLongLong());
        case QMetaType::Double:
            return v;
        default:
            return QVariant(v.toString());
        }
    }
    // The engine's words; QtSql's own sentence where the engine has none.
    static QString errorDetail(const QSqlError &error)
    {
        // QtSql refuses a text of several statements with SQLite's code for a misuse.
        if (error.type() == QSqlError::StatementError && error.nativeErrorCode() == QLatin1StringView("21"))
            return TADOConnection::tr("the text holds more than one statement");
        const QString database = error.databaseText().trimmed();
        return database.isEmpty() ? error.driverText().trimmed() : database;
    }

    QSqlQuery &m_query;
    TADOConnection *m_connection;
    QStringList m_columns;
    bool m_done = false;
};

// PostgreSQL through a server-side cursor, so the server keeps what has not been shown yet.
class PgCursorRows : public RowSource
{
public:
    PgCursorRows(PgCursorHost *host, const QString &sql, const QVariantList &values)
        : m_host(host)
    {
        QList<QByteArray> texts;
        for (const QVariant &v : values) {
            switch (v.metaType().id()) {
            case QMetaType::UnknownType:
            case QMetaType::Nullptr:
                texts << QByteArray();
                break;
            case QMetaType::Bool:
                texts << QByteArray(v.toBool() ? "t" : "f");
                break;
            case QMetaType::Double:
                texts << QByteArray::number(v.toDouble(), 'g', 17);
                break;
            default: {
                QByteArray text = v.toString().toUtf8();
                if (text.isNull())
                    text = QByteArray("");
                texts << text;
            }
            }
        }
        m_cursor = host->declare(sql, texts);
    }
    ~PgCursorRows() override
    {
        // A cursor read to its end was closed then.
        if (m_cursor.name.isEmpty())
            return;
        try {
            m_host->close(m_cursor);
        } catch (...) {
            // The reader connection is gone; its cursors went with it.
        }
    }

    QStringList columns() const override { return m_columns; }

    bool fetch(int count, QList<QVariantList> &rows) override
    {
        if (m_done)
            return false;
        PgCursorHost::Batch batch = m_host->fetch(m_cursor, count);
        if (m_columns.isEmpty())
            m_columns = batch.columns;
        const bool more = batch.rows.size() == count;
        rows.append(std::move(batch.rows));
        if (!more) {
            m_done = true;
            // Every row is here: the cursor and, if it was the last, its transaction can go.
            m_host->close(m_cursor);
            m_cursor = {};
        }
        return more;
    }

private:
    PgCursorHost *m_host;
    PgCursorHost::Cursor m_cursor;
    QStringList m_columns;
    bool m_done = false;
};

// A statement of its own, for rows read once from first to last (a report's).
class OwnedSqliteRows : public RowSource
{
public:
    OwnedSqliteRows(TADOConnection *connection, const QString &sql, const QVariantList &values)
        : m_query(std::make_unique<QSqlQuery>(connection->Database()))
        , m_rows(connection, *m_query, false, sql, values)
    {
    }
    QStringList columns() const override { return m_rows.columns(); }
    bool fetch(int count, QList<QVariantList> &rows) override { return m_rows.fetch(count, rows); }

private:
    std::unique_ptr<QSqlQuery> m_query;
    SqliteRows m_rows;
};

} // namespace

// --- the model a data source shows -------------------------------------------------------------

class QueryModel : public QAbstractTableModel
{
public:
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
        const int column = m_dataSet->m_visibleColumn.at(index.column());
        const QVariant &v = m_dataSet->m_rows.at(index.row()).at(column);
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
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant TADOIBDataSet::ValueAt(int row, int column) const
{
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
    disconnect(m_closeWatch);
    try {
        m_dataSet->Close();
    } catch (...) {
    }
}

void TADOIBQuery::sqlChanged()
{
    Close();
    if (m_paramCheck)
        m_params->ParseSQL(SqlText());
}

void TADOIBQuery::SetParamCheck(bool check)
{
    m_paramCheck = check;
    if (check)
        m_params->ParseSQL(SqlText());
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
    m_loaded = true;
    for (QObject *child : children()) {
        auto *field = qobject_cast<vcl::TField *>(child);
        if (field && !m_dataSet->Fields().contains(field))
            m_dataSet->AddField(field);
    }
    if (m_openWhenLoaded) {
        m_openWhenLoaded = false;
        Open();
    }
}

std::unique_ptr<RowSource> TADOIBQuery::execute()
{
    TADOConnection *connection = Connection();
    QSqlDatabase db = connection->Database();
    disconnect(m_closeWatch);
    // Statements end before their connection does.
    m_closeWatch = connect(connection, &TADOConnection::aboutToClose, this, [this] {
        Close();
        m_statement.reset();
        m_statementText.clear();
    });

    const QString sql = SqlText();
    const bool postgres = connection->Engine() == DatabaseUrl::Engine::Postgres;
    QString statement;
    QVariantList values;
    if (!m_paramCheck) {
        statement = sql;
    } else {
        QStringList names;
        statement = vcl::SqlParamScanner::toPositional(sql,
            postgres ? vcl::SqlParamScanner::Placeholders::Numbered : vcl::SqlParamScanner::Placeholders::Question,
            &names);
        for (const QString &name : std::as_const(names)) {
            vcl::TParam *param = m_params->FindParam(name);
            if (!param)
                throw vcl::EDatabaseError(tr("%1: the parameter '%2' was not declared.").arg(objectName(), name));
            QVariant value;
            if (param->Bound()) {
                try {
                    value = vcl::BindValue(*param);
                } catch (const vcl::EDatabaseError &e) {
                    throw vcl::EDatabaseError(objectName() + QStringLiteral(": ") + e.Message());
                }
            } else {
                // A query under a data source takes unset parameters from the fields of its rows.
                vcl::TDataSet *master = m_dataSource ? m_dataSource->DataSet() : nullptr;
                vcl::TField *field
                    = master && master != m_dataSet && master->Active() ? master->FindField(name) : nullptr;
                if (!field)
                    throw vcl::EDatabaseError(tr("%1: the parameter '%2' has no value.").arg(objectName(), name));
                value = field->Value();
                vcl::RefuseNul(name, value);
            }
            values << value;
        }
    }

    if (postgres)
        return std::make_unique<PgCursorRows>(connection->CursorHost(), statement, values);
    // The statement is kept prepared while its text stays: a check run again and again with other
    // values binds them and runs, without compiling the text each time.
    const bool prepared
        = m_statement && !values.isEmpty() && m_statementText == statement && m_statement->driver() == db.driver();
    if (!prepared) {
        m_statementText.clear();
        m_statement = std::make_unique<QSqlQuery>(db);
    }
    auto rows = std::make_unique<SqliteRows>(connection, *m_statement, prepared, statement, values);
    if (!values.isEmpty())
        m_statementText = statement;
    return rows;
}

std::unique_ptr<RowSource> openRows(TADOConnection *connection, const QString &statement, const QVariantList &values)
{
    // Opens the connection, or makes it again after a loss, as a screen's query does.
    connection->Database();
    if (connection->Engine() == DatabaseUrl::Engine::Postgres)
        return std::make_unique<PgCursorRows>(connection->CursorHost(), statement, values);
    return std::make_unique<OwnedSqliteRows>(connection, statement, values);
}

} // namespace host
