#pragma once

#include "host/db/DBGeral.h"
#include "host/host_export.h"
#include "vcl/data/Db.h"

#include <QVariant>
#include <memory>

namespace host {

// The settings the query kind has always stored. Read-only rows and the row limit mean
// something here; the others are kept as stored.
class HOST_EXPORT TADOEnums
{
    Q_GADGET
public:
    enum TADOLockType { ltUnspecified, ltReadOnly, ltPessimistic, ltOptimistic, ltBatchOptimistic };
    Q_ENUM(TADOLockType)
    enum TCursorLocation { clUseServer, clUseClient };
    Q_ENUM(TCursorLocation)
    enum TCursorType { ctUnspecified, ctOpenForwardOnly, ctKeyset, ctDynamic, ctStatic };
    Q_ENUM(TCursorType)
    enum TMarshalOption { moMarshalAll, moMarshalModifiedOnly };
    Q_ENUM(TMarshalOption)
    enum TExecuteOption {
        eoAsyncExecute = 0x1,
        eoAsyncFetch = 0x2,
        eoAsyncFetchNonBlocking = 0x4,
        eoExecuteNoRecords = 0x8,
    };
    Q_DECLARE_FLAGS(TExecuteOptions, TExecuteOption)
    Q_FLAG(TExecuteOptions)
};

// One check on the rows of a data set, as stored with it.
class HOST_EXPORT TCheckConstraint : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString CustomConstraint MEMBER m_customConstraint)
    Q_PROPERTY(QString ErrorMessage MEMBER m_errorMessage)
    Q_PROPERTY(bool FromDictionary MEMBER m_fromDictionary)
    Q_PROPERTY(QString ImportedConstraint MEMBER m_importedConstraint)
public:
    explicit TCheckConstraint(QObject *parent = nullptr);

private:
    QString m_customConstraint;
    QString m_errorMessage;
    QString m_importedConstraint;
    bool m_fromDictionary = true;
};

class HOST_EXPORT TCheckConstraints : public vcl::TCollection
{
    Q_OBJECT
public:
    explicit TCheckConstraints(QObject *parent = nullptr);
    QObject *AddItem() override;
    void Clear() override;
    int Count() const override { return int(m_items.size()); }
    QObject *ItemAt(int index) const override { return m_items.value(index); }

private:
    QList<TCheckConstraint *> m_items;
};

// A text column of a query: its rows are read as text.
class HOST_EXPORT TADOIBStringField : public vcl::TField
{
    Q_OBJECT
public:
    explicit TADOIBStringField(QObject *owner = nullptr);
};

class TADOIBQuery;
class RowSource;
struct KeptStatement;
class QueryModel;

// The rows of a TADOIBQuery. They are fetched as they are needed, a window at a time, so that
// opening a large lookup reads only what is shown; the model's columns are the visible fields.
class HOST_EXPORT TADOIBDataSet : public vcl::TDataSet
{
    Q_OBJECT
public:
    explicit TADOIBDataSet(TADOIBQuery *query);
    ~TADOIBDataSet() override;

    bool IsEmpty() const override;
    QAbstractItemModel *Model() override;
    QVariant CurrentValue(const QString &column) const override;

    TADOIBQuery *QueryComponent() const { return m_query; }
    // The result's columns as the database names them (PostgreSQL: in lower case).
    QStringList ColumnNames() const { return m_columns; }
    int ColumnIndex(const QString &name) const;
    int FetchedRows() const { return int(m_rows.size()); }
    QVariant ValueAt(int row, int column) const;
    bool CanFetchMore() const;
    bool FetchMore() override;

    // How many rows opening reads: about a screenful, so that the first rows show at once.
    static constexpr int FirstWindow = 32;
    // How many rows each later fetch reads.
    static constexpr int WindowSize = 256;

protected:
    void DoOpen() override;
    void DoClose() override;
    int RowCountFetched() const override { return int(m_rows.size()); }

private:
    friend class QueryModel;
    void adoptColumns();
    void releaseSource() noexcept;

    TADOIBQuery *m_query;
    QueryModel *m_model = nullptr;
    std::unique_ptr<RowSource> m_source;
    QStringList m_columns;
    QList<QVariantList> m_rows;
    QList<vcl::TField *> m_visible;
    QList<int> m_visibleColumn;
    QList<vcl::TField *> m_dynamicFields;
};

// A query of a screen, run through the shared data module. Its text declares `:NAME`
// parameters; their values are always bound, never put into the text.
class HOST_EXPORT TADOIBQuery : public vcl::TComponent
{
    Q_OBJECT
    Q_PROPERTY(vcl::TStrings *SQL READ SQL)
    Q_PROPERTY(vcl::TParams *Params READ Params)
    Q_PROPERTY(bool ParamCheck READ ParamCheck WRITE SetParamCheck)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(host::TADOConnection *ADOConnection READ ADOConnection WRITE SetADOConnection)
    Q_PROPERTY(host::TIBDatabase *DataBase READ DataBase WRITE SetDataBase)
    Q_PROPERTY(host::TIBTransaction *Transaction READ Transaction WRITE SetTransaction)
    Q_PROPERTY(vcl::TDataSource *DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(vcl::TDataSet *Query READ Query)
    Q_PROPERTY(host::TADOEnums::TADOLockType ADOLockType MEMBER m_lockType)
    Q_PROPERTY(host::TADOEnums::TCursorLocation ADOCursorLocation MEMBER m_cursorLocation)
    Q_PROPERTY(host::TADOEnums::TCursorType ADOCursorType MEMBER m_cursorType)
    Q_PROPERTY(int ADOCacheSize MEMBER m_cacheSize)
    Q_PROPERTY(int ADOMaxRecords READ ADOMaxRecords WRITE SetADOMaxRecords)
    Q_PROPERTY(host::TADOEnums::TMarshalOption ADOMarshalOptions MEMBER m_marshalOptions)
    Q_PROPERTY(host::TADOEnums::TExecuteOptions ADOExecuteOptions MEMBER m_executeOptions)
    Q_PROPERTY(bool ADOEnableBCD MEMBER m_enableBcd)
    Q_PROPERTY(bool ADOFiltered MEMBER m_filtered)
    Q_PROPERTY(bool ADOPrepared MEMBER m_prepared)
    Q_PROPERTY(bool CachedUpdates MEMBER m_cachedUpdates)
    Q_PROPERTY(bool AutoCalcFields MEMBER m_autoCalcFields)
    Q_PROPERTY(bool ObjectView MEMBER m_objectView)
    Q_PROPERTY(host::TCheckConstraints *Constraints READ Constraints)
public:
    explicit TADOIBQuery(QObject *owner = nullptr);
    ~TADOIBQuery() override;

    vcl::TStrings *SQL() const { return m_sql; }
    vcl::TParams *Params() const { return m_params; }
    bool ParamCheck() const { return m_paramCheck; }
    void SetParamCheck(bool check);
    bool Active() const;
    void SetActive(bool active);
    TADOConnection *ADOConnection() const { return m_connection; }
    void SetADOConnection(TADOConnection *connection);
    TIBDatabase *DataBase() const { return m_database; }
    void SetDataBase(TIBDatabase *database);
    TIBTransaction *Transaction() const { return m_transaction; }
    void SetTransaction(TIBTransaction *transaction) { m_transaction = transaction; }
    vcl::TDataSource *DataSource() const { return m_dataSource; }
    void SetDataSource(vcl::TDataSource *source) { m_dataSource = source; }
    vcl::TDataSet *Query() const { return m_dataSet; }
    TADOIBDataSet *Rows() const { return m_dataSet; }
    // 0: every row; otherwise at most this many.
    int ADOMaxRecords() const { return m_maxRecords; }
    void SetADOMaxRecords(int max) { m_maxRecords = max < 0 ? 0 : max; }
    TCheckConstraints *Constraints() const { return m_constraints; }
    TADOEnums::TADOLockType ADOLockType() const { return m_lockType; }

    // Rows available, on the first; an open query stays as it is.
    void Open();
    void Close();
    bool IsEmpty() const;
    vcl::TParam *ParamByName(const QString &name) const;
    vcl::TField *FieldByName(const QString &name) const;
    vcl::TField *FindField(const QString &name) const;
    // The text as it runs: its lines joined by line breaks.
    QString SqlText() const;
    // The connection the query runs on: its own, or its database's. Raises EDatabaseError.
    TADOConnection *Connection() const;

    // Adopts the persistent fields the definition created inside the query.
    void Loaded() override;

private:
    friend class TADOIBDataSet;
    std::unique_ptr<RowSource> execute();
    void sqlChanged();
    void declareParams();

    vcl::TStrings *m_sql;
    vcl::TParams *m_params;
    TADOIBDataSet *m_dataSet;
    TCheckConstraints *m_constraints;
    QPointer<TADOConnection> m_connection;
    QPointer<TIBDatabase> m_database;
    QPointer<TIBTransaction> m_transaction;
    QPointer<vcl::TDataSource> m_dataSource;
    QMetaObject::Connection m_closeWatch;
    bool m_paramCheck = true;
    bool m_loaded = false;
    bool m_openWhenLoaded = false;
    // The statement of the last open, where the engine keeps one.
    std::unique_ptr<KeptStatement> m_statement;
    TADOEnums::TADOLockType m_lockType = TADOEnums::ltUnspecified;
    TADOEnums::TCursorLocation m_cursorLocation = TADOEnums::clUseClient;
    TADOEnums::TCursorType m_cursorType = TADOEnums::ctKeyset;
    int m_cacheSize = 1;
    int m_maxRecords = 0;
    TADOEnums::TMarshalOption m_marshalOptions = TADOEnums::moMarshalAll;
    TADOEnums::TExecuteOptions m_executeOptions;
    bool m_enableBcd = true;
    bool m_filtered = false;
    bool m_prepared = false;
    bool m_cachedUpdates = false;
    bool m_autoCalcFields = true;
    bool m_objectView = false;
};

} // namespace host

Q_DECLARE_OPERATORS_FOR_FLAGS(host::TADOEnums::TExecuteOptions)
