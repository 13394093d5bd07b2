/*
 * Shows messages, yes/no questions, text prompts and a row picker through one service that the
 * whole process shares and can replace. Callers reach it through instance(), which makes the Qt
 * version when none is installed. Each Qt dialog blocks until the user closes it, and its answer
 * comes back as the return value or through a reference argument.
 */
#include "Dialogs.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QTableView>
#include <QVBoxLayout>

namespace vcl {

namespace {

// A static inside a function is built at the first call, so the slot can be used at any point of
// start-up. It stays empty until instance() or install() fills it.
std::unique_ptr<DialogService> &current()
{
    static std::unique_ptr<DialogService> service;
    return service;
}

// Null when no window of the application is active; the dialog is then a top-level window of its
// own.
QWidget *dialogParent()
{
    return QApplication::activeWindow();
}

QString titleOr(const QString &title)
{
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

} // namespace

DialogService &DialogService::instance()
{
    std::unique_ptr<DialogService> &service = current();
    if (!service)
        service = std::make_unique<QtDialogService>();
    return *service;
}

// The caller owns the service handed back, which is null if none was in place, and can install it
// again later. Installing null empties the slot, so the next instance() makes a new
// QtDialogService.
std::unique_ptr<DialogService> DialogService::install(std::unique_ptr<DialogService> service)
{
    std::unique_ptr<DialogService> previous = std::move(current());
    current() = std::move(service);
    return previous;
}

void QtDialogService::showMessage(MessageKind kind, const QString &title, const QString &text)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (kind) {
    case MessageKind::Information:
        icon = QMessageBox::Information;
        break;
    case MessageKind::Warning:
        icon = QMessageBox::Warning;
        break;
    case MessageKind::Error:
        icon = QMessageBox::Critical;
        break;
    case MessageKind::Confirmation:
        icon = QMessageBox::Question;
        break;
    }
    QMessageBox box(icon, titleOr(title), text, QMessageBox::Ok, dialogParent());
    box.exec();
}

bool QtDialogService::confirm(const QString &title, const QString &text)
{
    return QMessageBox::question(dialogParent(), titleOr(title), text, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

bool QtDialogService::inputQuery(const QString &title, const QString &prompt, QString &value)
{
    bool ok = false;
    const QString text = QInputDialog::getText(dialogParent(), titleOr(title), prompt, QLineEdit::Normal, value, &ok);
    // The caller's text is the starting value of the prompt and survives a cancel unchanged.
    if (ok)
        value = text;
    return ok;
}

// On false, whether from a missing model or a cancel, `rows` keeps what the caller had in it. An
// accepted dialog with nothing selected returns true and an empty list.
bool QtDialogService::pickRows(const PickRequest &request, QList<int> &rows)
{
    if (!request.model)
        return false;
    QDialog dialog(dialogParent());
    dialog.setWindowTitle(titleOr(request.title));
    auto *layout = new QVBoxLayout(&dialog);
    auto *view = new QTableView(&dialog);
    view->setModel(request.model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(
        request.multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    const int charWidth = view->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    int totalWidth = 0;
    for (int column = 0; column < request.model->columnCount(); ++column) {
        // `columns` holds model column numbers and `widths` runs parallel to it. With columns {2,
        // 0} and widths {10, 30}, model column 0 is found at position 1 and gets 30 characters.
        // The list chooses what is shown, not the order, which stays the model's.
        const qsizetype shown = request.columns.indexOf(column);
        view->setColumnHidden(column, shown < 0);
        if (shown < 0)
            continue;
        // A column with no width given counts as 15 characters; the limits turn a 0 into 4 and a
        // 200 into 60.
        const int chars = std::clamp(request.widths.value(shown, 15), 4, 60);
        view->setColumnWidth(column, chars * charWidth + 12);
        totalWidth += chars * charWidth + 12;
    }
    for (int row : request.preselected)
        view->selectionModel()->select(
            request.model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    layout->addWidget(view);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(view, &QTableView::doubleClicked, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.resize(std::min(totalWidth + 40, 900), 420);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    rows.clear();
    for (const QModelIndex &index : view->selectionModel()->selectedRows())
        rows << index.row();
    // The selection model promises no order, so the rows are sorted to reach the caller in model
    // order.
    std::sort(rows.begin(), rows.end());
    return true;
}

} // namespace vcl
