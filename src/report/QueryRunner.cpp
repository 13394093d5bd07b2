/*
 * Turns a query with named parameters into a statement with positional placeholders and a list of
 * values in the same order. bindStatement takes the parameters from left to right, copies the SQL
 * between them and asks the runner for its own spelling of each. A parameter listed as a selection
 * must stand inside IN (...), and its text goes through parseSelection to become keys. What cannot
 * be bound raises EDatabaseError, so no partial statement reaches the caller.
 */
#include "report/QueryRunner.h"

#include "vcl/data/ParamBinding.h"
#include "vcl/data/SelectionText.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

namespace report {

QStringList parseSelection(const QString &text, const QString &paramName)
{
    if (std::optional<QStringList> keys = vcl::ParseKeys(text))
        return *keys;
    throw vcl::EDatabaseError(QCoreApplication::translate("report::QueryRunner",
        "Parameter '%1': the selection must be keys in quotes separated by commas, as '001','017'.")
                                  .arg(paramName));
}

namespace {

// Whether the parameter at [offset, offset + length) stands alone inside `IN ( ... )`.
bool insideIn(const QString &sql, qsizetype offset, qsizetype length)
{
    qsizetype before = offset - 1;
    while (before >= 0 && sql[before].isSpace())
        --before;
    if (before < 0 || sql[before] != QLatin1Char('('))
        return false;
    --before;
    while (before >= 0 && sql[before].isSpace())
        --before;
    if (before < 1 || sql.mid(before - 1, 2).compare(QLatin1StringView("IN"), Qt::CaseInsensitive) != 0)
        return false;
    // IN must be a whole word: in MAIN (:P) the last two letters match, but the A before them
    // refuses it.
    if (before >= 2 && (sql[before - 2].isLetterOrNumber() || sql[before - 2] == QLatin1Char('_')))
        return false;
    qsizetype after = offset + length;
    while (after < sql.size() && sql[after].isSpace())
        ++after;
    return after < sql.size() && sql[after] == QLatin1Char(')');
}

} // namespace

BoundStatement bindStatement(
    const QString &sql, const vcl::TParams &params, const QStringList &listParams, const QueryRunner &runner)
{
    BoundStatement bound;
    qsizetype done = 0;
    int position = 0;
    for (const vcl::SqlParamRef &ref : vcl::SqlParamScanner::scan(sql)) {
        bound.statement += QStringView(sql).mid(done, ref.offset - done);
        done = ref.offset + ref.length;
        const vcl::TParam *param = params.FindParam(ref.name);
        if (!param)
            throw vcl::EDatabaseError(
                QCoreApplication::translate("report::QueryRunner", "The parameter '%1' was not declared.")
                    .arg(ref.name));
        if (!param->Bound())
            throw vcl::EDatabaseError(
                QCoreApplication::translate("report::QueryRunner", "The parameter '%1' has no value.").arg(ref.name));
        // Counts occurrences, not names: a parameter used twice takes two positions and two
        // values.
        ++position;
        if (listParams.contains(ref.name, Qt::CaseInsensitive)) {
            if (!insideIn(sql, ref.offset, ref.length))
                throw vcl::EDatabaseError(QCoreApplication::translate(
                    "report::QueryRunner", "The list parameter '%1' must stand alone inside IN (...).")
                                              .arg(ref.name));
            const QStringList keys = parseSelection(param->AsString(), ref.name);
            bound.statement += runner.listSubselect(position);
            // The whole selection is one value, a compact JSON array such as ["001","017"], so
            // positions and values stay in step however many keys there are.
            bound.values << QString::fromUtf8(
                QJsonDocument(QJsonArray::fromStringList(keys)).toJson(QJsonDocument::Compact));
        } else {
            bound.statement += runner.placeholder(position);
            bound.values << vcl::BindValue(*param);
        }
    }
    // The text after the last parameter, or the whole SQL when there is none.
    bound.statement += QStringView(sql).mid(done);
    return bound;
}

} // namespace report
