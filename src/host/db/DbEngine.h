#pragma once

#include "host/db/DatabaseUrl.h"
#include "host/host_export.h"
#include "vcl/data/ParamBinding.h"

#include <QSqlDatabase>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QSqlError;
class QSqlQuery;

namespace host {

class TADOConnection;
class RowSource;

// A statement a query keeps prepared from one open to the next, where its engine can: run again
// with other values, it is not compiled again.
struct KeptStatement
{
    KeptStatement();
    ~KeptStatement();
    std::unique_ptr<QSqlQuery> query;
    QString text;
};

// One cell of a row read apart: UTF-8 text, as the query's own rows show the value.
struct CellText
{
    const char *data = "";
    size_t size = 0;
};

// Reads the rows of a text on a session of its own, for reading only, so that another thread
// reads while the connection serves the screens. Several reads may run at once.
class ApartReader
{
public:
    virtual ~ApartReader() = default;
    using Row = std::function<void(const std::vector<CellText> &cells)>;
    // Hands `row` the cells of `columns` of each row from row `skip` on, `most` rows at most (0:
    // every row), until `stop` is set. Returns why reading stopped early, or nothing.
    virtual QString read(const QString &sql, const std::vector<int> &columns, int skip, int most, const Row &row,
        const std::atomic<bool> &stop) const = 0;
};

// Every choice that depends on the database engine, asked of the one object the connection
// holds: a new engine is one more class of it.
class HOST_EXPORT DbEngine : public vcl::SqlSyntax
{
public:
    // The engine of a URL; none for an invalid one.
    static std::unique_ptr<DbEngine> forUrl(const DatabaseUrl &url);
    ~DbEngine() override;

    // The engine's name as the report runners give it.
    virtual QString name() const = 0;
    // Qt's driver, and the package that installs it.
    virtual QString driver() const = 0;
    virtual QString driverPackage() const = 0;

    // Opens the connection's database, through TADOConnection::attempt; raises EDatabaseError
    // that says `failed` and why. `lost`: a session that ended is being made again.
    virtual void open(TADOConnection &connection, const QString &failed, bool lost) = 0;
    // After QtSql opened `db`: whether it reads as a database of ours, and what every connection
    // needs set up. Returns why it cannot be used, or nothing.
    virtual QString ready(QSqlDatabase &db) = 0;
    // Whether the server ended the open session `db`.
    virtual bool sessionLost(const QSqlDatabase &) const { return false; }
    // What the engine holds beside QtSql's connection ends before it closes; once it is closed,
    // what it kept of the password goes.
    virtual void closing() { }
    virtual void closed() { }
    // A text of the driver's for a message, with nothing secret in it.
    virtual QString redact(const QString &text) const { return text; }

    // The text of an error: the database's words, else the driver's.
    virtual QString errorDetail(const QSqlError &error) const;
    static QString wordsOf(const QSqlError &error);
    // Where the engine's words do not say what failed: the driver's sentence, then the database's.
    static QString errorText(const QSqlError &error);

    // The rows of `statement`, written with this engine's placeholders, with `values` bound in
    // order, for reading only. `kept`: the statement one query keeps between opens, or none.
    // Raises EDatabaseError with the database's message, EQueryWrites for a statement that is
    // not a read.
    virtual std::unique_ptr<RowSource> rows(
        TADOConnection &connection, const QString &statement, const QVariantList &values, KeptStatement *kept)
        = 0;
    // A reader of the connection's database on a session of its own; none when the database
    // cannot be opened twice (SQLite in memory).
    virtual std::unique_ptr<ApartReader> apartReader(TADOConnection &connection) = 0;
};

} // namespace host
