#include "vcl/dialogs/Dialogs.h"

#include "vcl/dialogs/PickDialog.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMessageBox>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace vcl {

namespace {

std::unique_ptr<DialogService> &current()
{
    static std::unique_ptr<DialogService> service;
    return service;
}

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
    if (ok)
        value = text;
    return ok;
}

bool QtDialogService::pickRows(const PickRequest &request, QList<int> &rows)
{
    if (!request.model && !request.list)
        return false;
    PickDialog dialog(request, dialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    rows = dialog.pickedRows();
    return true;
}

bool QtDialogService::pickDate(QDate initial, QDate &picked, const QPoint &at)
{
    // A calendar that drops down like a menu: a click on a day picks it, a click elsewhere closes.
    QMenu popup(dialogParent());
    auto *calendar = new QCalendarWidget(&popup);
    calendar->setFirstDayOfWeek(Qt::Sunday);
    if (initial.isValid())
        calendar->setSelectedDate(initial);
    auto *action = new QWidgetAction(&popup);
    action->setDefaultWidget(calendar);
    popup.addAction(action);
    bool done = false;
    QObject::connect(calendar, &QCalendarWidget::clicked, &popup, [&](QDate day) {
        picked = day;
        done = true;
        popup.close();
    });
    popup.exec(at);
    return done;
}

QAction *QtDialogService::popupMenu(QMenu *menu, const QPoint &at)
{
    return menu ? menu->exec(at) : nullptr;
}

} // namespace vcl
