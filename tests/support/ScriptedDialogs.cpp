#include "ScriptedDialogs.h"

#include "vcl/dialogs/PickDialog.h"

#include <QAbstractItemModel>
#include <QPrinter>

void ScriptedDialogs::record(Shown entry)
{
    shown << entry;
}

void ScriptedDialogs::showMessage(vcl::MessageKind kind, const QString &title, const QString &text)
{
    record({ QStringLiteral("message"), kind, title, text, false, -1, {} });
}

bool ScriptedDialogs::confirm(const QString &title, const QString &text)
{
    record({ QStringLiteral("confirm"), vcl::MessageKind::Confirmation, title, text, false, -1, {} });
    return confirmAnswers.isEmpty() ? false : confirmAnswers.takeFirst();
}

bool ScriptedDialogs::inputQuery(const QString &title, const QString &prompt, QString &value)
{
    record({ QStringLiteral("input"), vcl::MessageKind::Information, title, prompt, false, -1, {} });
    if (inputAnswers.isEmpty())
        return false;
    value = inputAnswers.takeFirst();
    return true;
}

bool ScriptedDialogs::pickRows(const vcl::PickRequest &request, QList<int> &rows)
{
    QStringList headings = request.headings;
    if (request.list) {
        headings.clear();
        for (int c = 0; c < request.list->columnCount(); ++c)
            headings << request.list->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    Shown entry { QStringLiteral("pick"), vcl::MessageKind::Information, request.title, headings.join(QLatin1Char('|')),
        false, -1, {} };
    entry.multiSelect = request.multiSelect;
    entry.current = request.current;
    entry.preselectedKeys = request.preselectedKeys;
    record(entry);
    if (pickHandler)
        return pickHandler(request, rows);
    if (pickAnswers.isEmpty())
        return false;
    rows = pickAnswers.takeFirst();
    return true;
}

bool ScriptedDialogs::promptFields(const QString &title, QList<vcl::PromptField> &fields)
{
    QStringList labels;
    for (const vcl::PromptField &field : std::as_const(fields))
        labels << field.label;
    record({ QStringLiteral("prompt"), vcl::MessageKind::Information, title, labels.join(QLatin1Char('|')), false, -1,
        {} });
    if (promptAnswers.isEmpty())
        return false;
    const QVariantList values = promptAnswers.takeFirst();
    for (qsizetype i = 0; i < fields.size() && i < values.size(); ++i)
        fields[i].value = values[i];
    return true;
}

bool ScriptedDialogs::saveFileName(const QString &title, const QString &filter, QString &fileName)
{
    Q_UNUSED(filter)
    record({ QStringLiteral("save"), vcl::MessageKind::Information, title, fileName, false, -1, {} });
    if (saveAnswers.isEmpty())
        return false;
    fileName = saveAnswers.takeFirst();
    return true;
}

bool ScriptedDialogs::printDialog(QPrinter &printer)
{
    record({ QStringLiteral("print"), vcl::MessageKind::Information, QString(), printer.docName(), false, -1, {} });
    if (printAnswers.isEmpty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printAnswers.takeFirst());
    return true;
}

QStringList ScriptedDialogs::messages() const
{
    QStringList texts;
    for (const Shown &entry : shown) {
        if (entry.kind == QLatin1String("message"))
            texts << entry.text;
    }
    return texts;
}

ScriptedDialogs::Scope::Scope()
    : m_service(new ScriptedDialogs)
{
    m_previous = vcl::DialogService::install(std::unique_ptr<vcl::DialogService>(m_service));
}

ScriptedDialogs::Scope::~Scope()
{
    vcl::DialogService::install(std::move(m_previous));
}
