/*
 * Plays the user for code that opens dialogs: a call records what would be on the screen, then
 * takes its answer from the front of the matching queue or from a handler the test has set. An
 * empty queue answers as a cancelled dialog does. The answer is given within the call, so a test
 * fills the queues before it runs the code under test. Progress updates go to a list of their own.
 * A Scope puts the service in place and brings the previous one back.
 */
#include "ScriptedDialogs.h"

#include "vcl/dialogs/PickDialog.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QMenu>

namespace {

// What the menu shows: the captions of its visible items, a separator as "-".
QStringList captions(const QMenu *menu)
{
    QStringList list;
    for (const QAction *action : menu->actions()) {
        if (action->isVisible())
            list << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return list;
}

// Searches depth first in menu order and returns the first match. Hidden items and separators are
// passed over. An item with a submenu is only searched through: its own caption never matches.
QAction *findItem(const QMenu *menu, const QString &caption)
{
    for (QAction *action : menu->actions()) {
        if (!action->isVisible() || action->isSeparator())
            continue;
        if (action->menu()) {
            if (QAction *inner = findItem(action->menu(), caption))
                return inner;
        } else if (action->text() == caption) {
            return action;
        }
    }
    return nullptr;
}

// The texts a pick's list shows: every row, one text a shown column.
QList<QStringList> offeredRows(const vcl::PickRequest &request)
{
    // A list takes precedence over a model. A list gives all its columns, a model just those named
    // in request.columns and in that order; with neither, no rows are recorded.
    QList<QStringList> rows;
    if (request.list) {
        for (int r = 0; r < request.list->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < request.list->columnCount(); ++c)
                row << request.list->index(r, c).data().toString();
            rows << row;
        }
    } else if (request.model) {
        for (int r = 0; r < request.model->rowCount(); ++r) {
            QStringList row;
            for (int c : request.columns)
                row << request.model->index(r, c).data().toString();
            rows << row;
        }
    }
    return rows;
}

} // namespace
#include <QPrinter>

void ScriptedDialogs::record(Shown entry)
{
    shown << entry;
}

void ScriptedDialogs::showMessage(vcl::MessageKind kind, const QString &title, const QString &text)
{
    record({ QStringLiteral("message"), kind, title, text, {}, false, -1, {} });
}

bool ScriptedDialogs::confirm(const QString &title, const QString &text)
{
    record({ QStringLiteral("confirm"), vcl::MessageKind::Confirmation, title, text, {}, false, -1, {} });
    return confirmAnswers.isEmpty() ? false : confirmAnswers.takeFirst();
}

bool ScriptedDialogs::inputQuery(const QString &title, const QString &prompt, QString &value)
{
    record({ QStringLiteral("input"), vcl::MessageKind::Information, title, prompt, {}, false, -1, {} });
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
        offeredRows(request), false, -1, {} };
    entry.multiSelect = request.multiSelect;
    entry.current = request.current;
    entry.preselectedKeys = request.preselectedKeys;
    record(entry);
    // The handler replaces the queue: pickAnswers keeps its entries while one is set.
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
    Shown entry;
    entry.kind = QStringLiteral("prompt");
    entry.title = title;
    entry.text = labels.join(QLatin1Char('|'));
    record(entry);
    if (promptAnswers.isEmpty())
        return false;
    const QVariantList values = promptAnswers.takeFirst();
    // Runs to the end of the shorter list: two values for three fields leave the third field as it
    // was, and the prompt still counts as accepted.
    for (qsizetype i = 0; i < fields.size() && i < values.size(); ++i)
        fields[i].value = values[i];
    return true;
}

bool ScriptedDialogs::pickDate(QDate initial, QDate &picked, const QPoint &)
{
    Shown entry;
    entry.kind = QStringLiteral("date");
    entry.text = initial.isValid() ? initial.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    record(entry);
    if (dateAnswers.isEmpty())
        return false;
    picked = dateAnswers.takeFirst();
    // An invalid date in the queue closes the calendar without a pick, though it has been written
    // to `picked` by then.
    return picked.isValid();
}

QAction *ScriptedDialogs::popupMenu(QMenu *menu, const QPoint &)
{
    if (!menu)
        return nullptr;
    // The real menu announces itself before it shows, and what runs then may change its items.
    Q_EMIT menu->aboutToShow();
    Shown entry;
    entry.kind = QStringLiteral("menu");
    entry.text = captions(menu).join(QLatin1Char('|'));
    record(entry);
    // The answer is used up even when no item matches or the item found is disabled, so the next
    // menu takes the next answer.
    QAction *chosen = menuAnswers.isEmpty() ? nullptr : findItem(menu, menuAnswers.takeFirst());
    if (!chosen || !chosen->isEnabled())
        return nullptr;
    chosen->trigger();
    return chosen;
}

bool ScriptedDialogs::saveFileName(const QString &title, const QString &filter, QString &fileName)
{
    Q_UNUSED(filter)
    Shown entry;
    entry.kind = QStringLiteral("save");
    entry.title = title;
    entry.text = fileName;
    record(entry);
    if (saveAnswers.isEmpty())
        return false;
    fileName = saveAnswers.takeFirst();
    return true;
}

bool ScriptedDialogs::printDialog(QPrinter &printer)
{
    Shown entry;
    entry.kind = QStringLiteral("print");
    entry.text = printer.docName();
    record(entry);
    if (printHandler)
        return printHandler(printer);
    if (printAnswers.isEmpty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printAnswers.takeFirst());
    return true;
}

bool ScriptedDialogs::printerSetup(QPrinter &printer)
{
    Shown entry;
    entry.kind = QStringLiteral("printer setup");
    entry.text = printer.docName();
    record(entry);
    return printerSetupHandler && printerSetupHandler(printer);
}

bool ScriptedDialogs::presetPrinter(QPrinter &printer)
{
    if (presetPdf.isEmpty())
        return false;
    Shown entry;
    entry.kind = QStringLiteral("preset print");
    entry.text = printer.docName();
    record(entry);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(presetPdf);
    return true;
}

namespace {

class ScriptedProgress : public vcl::Progress
{
public:
    ScriptedProgress(ScriptedDialogs &dialogs, const QString &title)
        : m_dialogs(dialogs)
        , m_title(title)
    {
    }
    bool update(qint64 done, const QString &text) override
    {
        // Recorded before the count is compared: with cancelProgressAt at 3, updates 1 and 2
        // return true, the third returns false. The handler runs in between, so it can still
        // change cancelProgressAt for the same update.
        m_dialogs.progress.append({ m_title, done, text });
        if (m_dialogs.progressHandler)
            m_dialogs.progressHandler(m_dialogs.progress.constLast());
        return m_dialogs.cancelProgressAt <= 0 || m_dialogs.progress.size() < m_dialogs.cancelProgressAt;
    }

private:
    // A reference, so the service must outlive the progress objects it hands out.
    ScriptedDialogs &m_dialogs;
    QString m_title;
};

} // namespace

std::unique_ptr<vcl::Progress> ScriptedDialogs::beginProgress(const QString &title)
{
    return std::make_unique<ScriptedProgress>(*this, title);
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
    // Ownership passes to the installed slot. m_service stays behind as a plain pointer for the
    // test to reach the queues, valid only while the service lives.
    m_previous = vcl::DialogService::install(std::unique_ptr<vcl::DialogService>(m_service));
}

ScriptedDialogs::Scope::~Scope()
{
    // Scopes must end in the reverse order of their start, as nested locals do, so that each puts
    // back the service it found.
    vcl::DialogService::install(std::move(m_previous));
}
