/*
 * Runs a report's query for the screen that owns the designer and hands back a cursor over its
 * rows. The parameter list is built from the names found in the SQL text, offered to
 * BeforeGetQueryParams, completed by one prompt for whatever is still unbound, and then bound and
 * opened through the installed QueryRunner. A runner must therefore be set before OpenQuery() is
 * called, while listing and loading reports need only the report directory. Failures are raised as
 * exceptions; no null cursor stands for one here.
 */
#include "report/ReportDesigner.h"

#include "report/QueryRunner.h"
#include "report/ReportDefinition.h"
#include "report/ReportDirectory.h"
#include "vcl/dialogs/Dialogs.h"
#include "vcl/kernel/DateUtils.h"

#include <QCoreApplication>
#include <QSet>

namespace report {

TReportDesignerDialog::TReportDesignerDialog(QObject *owner)
    : vcl::TComponent(owner)
{
}

bool TReportDesignerDialog::PrepareQueryParams(vcl::TParams *params)
{
    // Starts as true, so with no handler installed OpenQuery() is free to prompt for each unbound
    // parameter.
    bool proceed = true;
    if (BeforeGetQueryParams)
        BeforeGetQueryParams(this, params, proceed);
    return proceed;
}

QStringList TReportDesignerDialog::ReportTitles() const
{
    return reportTitles(m_reportDirectory);
}

std::unique_ptr<TReportDefinition> TReportDesignerDialog::LoadReport(const QString &title) const
{
    return loadReport(m_reportDirectory, title);
}

namespace {

vcl::PromptField::Kind editorFor(vcl::TFieldType type)
{
    switch (type) {
    case vcl::TDataSetEnums::ftDate:
    case vcl::TDataSetEnums::ftDateTime:
    case vcl::TDataSetEnums::ftTime:
        return vcl::PromptField::Kind::Date;
    case vcl::TDataSetEnums::ftSmallint:
    case vcl::TDataSetEnums::ftInteger:
    case vcl::TDataSetEnums::ftWord:
    case vcl::TDataSetEnums::ftLargeint:
        return vcl::PromptField::Kind::Integer;
    case vcl::TDataSetEnums::ftFloat:
    case vcl::TDataSetEnums::ftCurrency:
    case vcl::TDataSetEnums::ftBCD:
        return vcl::PromptField::Kind::Number;
    // Types without a case above, ftUnknown among them, are asked for as text. OpenQuery() gives
    // ftUnknown to a parameter that the SQL uses but the report does not declare.
    default:
        return vcl::PromptField::Kind::Text;
    }
}

// Writes what the user gave in the prompt; a date typed as text must read as one.
void writeAnswer(vcl::TParam *param, const vcl::PromptField &field)
{
    if (field.kind != vcl::PromptField::Kind::Date) {
        // A null answer is passed on as a QVariant holding a null QString, not as an invalid
        // QVariant.
        param->SetAsVariant(field.value.isNull() ? QVariant(QString()) : field.value);
        return;
    }
    std::optional<vcl::TDateTime> day;
    // The prompt may return a real QDate or the text that was typed. Only the text has to be
    // parsed, and only after trimming, so " 05/03/2024 " is read without its spaces.
    if (field.value.metaType().id() == QMetaType::QDate)
        day = vcl::QDateToDateTime(field.value.toDate());
    else
        day = vcl::StrToDate(field.value.toString().trimmed());
    if (!day)
        throw vcl::EDatabaseError(QCoreApplication::translate(
            "report::TReportDesignerDialog", "Parameter '%1': '%2' is not a date; type it as dd/mm/yyyy.")
                                      .arg(param->Name(), field.value.toString()));
    param->SetAsDateTime(*day);
}

} // namespace

std::unique_ptr<RowCursor> TReportDesignerDialog::OpenQuery(const TReportDefinition &definition)
{
    const TReportQuery *query = definition.Query();
    if (!query)
        throw vcl::EDatabaseError(
            QCoreApplication::translate("report::TReportDesignerDialog", "The report has no query."));
    if (!m_runner)
        throw vcl::EDatabaseError(
            QCoreApplication::translate("report::TReportDesignerDialog", "No database is connected to run the report."));
    const QString sql = query->SQL()->Text();

    // A fresh list each run: the declared types, then the names the text uses in their order.
    vcl::TParams params;
    QStringList used;
    for (const vcl::SqlParamRef &ref : vcl::SqlParamScanner::scan(sql, m_runner->dialect())) {
        // A name is kept at its first use and compared without case: a text with :Id, :Name and
        // :ID yields Id and Name, so the user is asked for Id once.
        if (!used.contains(ref.name, Qt::CaseInsensitive))
            used << ref.name;
    }
    for (const QString &name : std::as_const(used)) {
        const vcl::TParam *declared = query->Params()->FindParam(name);
        params.CreateParam(declared ? declared->DataType() : vcl::TDataSetEnums::ftUnknown, name,
            declared ? declared->ParamType() : vcl::TDataSetEnums::ptInput);
    }

    const bool ask = PrepareQueryParams(&params);

    QList<vcl::TParam *> unset;
    for (int i = 0; i < params.Count(); ++i) {
        // These pointers lead into `params`, so no parameter may be added or removed between here
        // and the writing of the answers.
        if (!params.Items(i)->Bound())
            unset << params.Items(i);
    }
    if (!unset.isEmpty()) {
        if (!ask) {
            QStringList names;
            for (const vcl::TParam *param : std::as_const(unset))
                names << param->Name();
            throw vcl::EDatabaseError(
                QCoreApplication::translate("report::TReportDesignerDialog", "The report needs a value for: %1.")
                    .arg(names.join(QStringLiteral(", "))));
        }
        QList<vcl::PromptField> fields;
        for (const vcl::TParam *param : std::as_const(unset))
            fields << vcl::PromptField { param->Name(), editorFor(param->DataType()), QVariant() };
        if (!vcl::DialogService::instance().promptFields(
                QCoreApplication::translate("report::TReportDesignerDialog", "Report parameters"), fields))
            vcl::Abort();
        // Answers are matched to parameters by position alone, which holds because `fields` was
        // filled from `unset` in the same order. A date that cannot be read raises here, before
        // anything reaches the database.
        for (qsizetype i = 0; i < unset.size(); ++i)
            writeAnswer(unset[i], fields[i]);
    }

    vcl::BindOptions lists;
    lists.lists = query->ListParams()->Strings();
    // Binding stands outside the try block, so an error in it reaches the caller with its own
    // text; only a failure of open() gets the "query failed" prefix.
    const vcl::BoundStatement bound = vcl::BindStatement(sql, params, *m_runner, lists);
    try {
        return m_runner->open(bound.statement, bound.values);
    } catch (const vcl::EDatabaseError &e) {
        // The caller names the report as the user asked for it, and its file.
        throw vcl::EDatabaseError(
            QCoreApplication::translate("report::TReportDesignerDialog", "The report's query failed: %1")
                .arg(e.Message()));
    }
}

bool ExistParam(const vcl::TParams *params, const QString &name)
{
    return params && params->FindParam(name);
}

TNetConnection::TNetConnection(QObject *owner)
    : vcl::TComponent(owner)
{
}

} // namespace report
