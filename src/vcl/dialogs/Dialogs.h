#pragma once

#include "vcl/vcl_export.h"

#include <QDate>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class QAbstractItemModel;
class QAction;
class QMenu;
class QPrinter;

namespace vcl {

class PickList;

enum class MessageKind { Information, Warning, Error, Confirmation };

// A request to pick rows from a list: the rows, the columns to show with their headings, and
// whether more than one row may be picked.
struct PickRequest
{
    QString title;
    QAbstractItemModel *model = nullptr;
    QList<int> columns; // model columns to show, in order
    QStringList headings; // one per shown column
    QList<int> widths; // in characters, one per shown column
    bool multiSelect = false;
    QList<int> preselected; // model rows picked when the dialog opens
    // One row to pick: the row current when the dialog opens.
    int current = -1;
    // Several rows: the keys marked when the dialog opens, listed first; and the model column
    // that holds a row's key (default: the first shown).
    QStringList preselectedKeys;
    int keyColumn = -1;
    // Rows that arrive while the dialog is open, with their keys and a fast filter; when set,
    // it takes the place of model, columns, headings and widths.
    PickList *list = nullptr;
};

// One value asked for in a prompt of several: its label, the editor its kind calls for, and the
// value (a QString, a qlonglong, a double or a QDate; null for none) shown and given back.
struct PromptField
{
    enum class Kind { Text, Integer, Number, Date };
    QString label;
    Kind kind = Kind::Text;
    QVariant value;
};

// The progress of a long task, told as it goes; it ends when destroyed.
class VCL_EXPORT Progress
{
public:
    virtual ~Progress() = default;
    // How far the task is (`done`: units of its own, `text`: as the user reads it); false once
    // the user asked to stop, and then the task stops.
    virtual bool update(qint64 done, const QString &text) = 0;
};

// Every dialog the platform and the layers above it open goes through one service, so that a
// test can answer them without a modal window.
// A title left empty is the screen's (screenTitle()).
class VCL_EXPORT DialogService
{
public:
    virtual ~DialogService() = default;

    virtual void showMessage(MessageKind kind, const QString &title, const QString &text) = 0;
    // Asks a yes/no question; true for yes.
    virtual bool confirm(const QString &title, const QString &text) = 0;
    // Asks for a text; false when the user cancels. `value` holds the initial text.
    virtual bool inputQuery(const QString &title, const QString &prompt, QString &value) = 0;
    // Lets the user pick rows; false when cancelled. `rows` receives the rows picked (of the
    // list, or else of the model): several in the order the list shows them, or the one current.
    virtual bool pickRows(const PickRequest &request, QList<int> &rows) = 0;
    // Asks for several values in one dialog, an editor per kind; false when cancelled. This
    // default asks field by field through inputQuery and gives back texts the caller converts.
    virtual bool promptFields(const QString &title, QList<PromptField> &fields);
    // Lets the user pick a day from a calendar dropped at `at` (a point of the screen), `initial`
    // selected if valid; false when the calendar closes without a pick.
    virtual bool pickDate(QDate initial, QDate &picked, const QPoint &at) = 0;
    // Shows a context menu at `at` (a point of the screen); the item chosen runs as a click on it
    // does. Returns that item, or nullptr when the menu closes without a choice.
    virtual QAction *popupMenu(QMenu *menu, const QPoint &at) = 0;
    // Asks where to save a file; false when cancelled. `fileName` holds the name proposed and
    // receives the one chosen; `filter` as Qt's file dialogs take it. This default cancels.
    virtual bool saveFileName(const QString &title, const QString &filter, QString &fileName);
    // Lets the user choose a printer and its settings for `printer`; false when cancelled, and
    // then nothing may be printed. This default cancels.
    virtual bool printDialog(QPrinter &printer);
    // Lets the user choose a printer, then its page (paper, orientation, margins), starting from
    // what `printer` holds, without printing; false when either is cancelled. This default cancels.
    virtual bool printerSetup(QPrinter &printer);
    // Sets up `printer` before anything is laid out, where no one is to be asked (a run without a
    // window, printing to a file), so that the pages go out as they are laid out. False, as this
    // default, when the print dialog asks once the report is whole.
    virtual bool presetPrinter(QPrinter &printer);
    // Starts telling the progress of a task titled `title`. This default shows nothing and never
    // stops the task.
    virtual std::unique_ptr<Progress> beginProgress(const QString &title);

    // The title of a dialog asked for with none: the caption of the screen the user works in (the
    // MDI area's current window, or the active window), else the application's title.
    static QString screenTitle();
    // Where a file dialog starts: the user's documents folder, or home when there is none.
    static QString documentsFolder();

    // The service in use, the Qt one unless a test installed another.
    static DialogService &instance();
    // Installs a service and returns the one it replaces; nullptr restores the Qt service.
    static std::unique_ptr<DialogService> install(std::unique_ptr<DialogService> service);
};

// The real dialogs: message boxes, an input dialog and a list dialog.
class VCL_EXPORT QtDialogService : public DialogService
{
public:
    void showMessage(MessageKind kind, const QString &title, const QString &text) override;
    bool confirm(const QString &title, const QString &text) override;
    bool inputQuery(const QString &title, const QString &prompt, QString &value) override;
    bool pickRows(const PickRequest &request, QList<int> &rows) override;
    bool promptFields(const QString &title, QList<PromptField> &fields) override;
    bool pickDate(QDate initial, QDate &picked, const QPoint &at) override;
    QAction *popupMenu(QMenu *menu, const QPoint &at) override;
    bool saveFileName(const QString &title, const QString &filter, QString &fileName) override;
    bool printDialog(QPrinter &printer) override;
    bool printerSetup(QPrinter &printer) override;
    // A progress window with "Cancel", shown once the task has lasted half a second.
    std::unique_ptr<Progress> beginProgress(const QString &title) override;
};

inline void ShowMessage(const QString &text)
{
    DialogService::instance().showMessage(MessageKind::Information, QString(), text);
}

} // namespace vcl
