#include "vcl/dialogs/Dialogs.h"

#include "vcl/dialogs/PickDialog.h"
#include "vcl/kernel/Translations.h"
#include "vcl/widgets/Forms.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPrinter>
#include <QProgressDialog>
#include <QRegularExpressionValidator>
#include <QStandardPaths>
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
    return title.isEmpty() ? DialogService::screenTitle() : title;
}

// A message or a question is answered, not minimised or maximised: a title and a close button.
template <class Dialog> Dialog &plainFrame(Dialog &dialog)
{
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    return dialog;
}

} // namespace

QString DialogService::screenTitle()
{
    QMdiArea *area = Application ? Application->MdiArea() : nullptr;
    QWidget *screen = area ? area->currentSubWindow() : nullptr;
    if (!screen) {
        // A form in a window of its own; not the main window, whose title is the application's.
        QWidget *active = QApplication::activeWindow();
        if (active && (!area || active != area->window()))
            screen = active;
    }
    if (screen && !screen->windowTitle().isEmpty())
        return screen->windowTitle();
    return Application && !Application->Title().isEmpty() ? Application->Title() : QCoreApplication::applicationName();
}

QString DialogService::documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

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
    plainFrame(box).exec();
}

bool QtDialogService::confirm(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Question, titleOr(title), text, QMessageBox::Yes | QMessageBox::No, dialogParent());
    return plainFrame(box).exec() == QMessageBox::Yes;
}

bool QtDialogService::inputQuery(const QString &title, const QString &prompt, QString &value)
{
    QInputDialog dialog(dialogParent());
    dialog.setWindowTitle(titleOr(title));
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    if (plainFrame(dialog).exec() != QDialog::Accepted)
        return false;
    value = dialog.textValue();
    return true;
}

bool DialogService::promptFields(const QString &title, QList<PromptField> &fields)
{
    for (PromptField &field : fields) {
        QString text;
        if (field.value.metaType().id() == QMetaType::QDate)
            text = field.value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        else if (!field.value.isNull())
            text = field.value.toString();
        if (!inputQuery(title, field.label, text))
            return false;
        field.value = text;
    }
    return true;
}

bool QtDialogService::promptFields(const QString &title, QList<PromptField> &fields)
{
    QDialog dialog(dialogParent());
    plainFrame(dialog).setWindowTitle(titleOr(title));
    auto *form = new QFormLayout;
    QList<QWidget *> editors;
    for (const PromptField &field : std::as_const(fields)) {
        QWidget *editor = nullptr;
        switch (field.kind) {
        case PromptField::Kind::Date: {
            auto *date = new QDateEdit(&dialog);
            date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
            date->setCalendarPopup(true);
            date->setDate(field.value.isNull() ? QDate::currentDate() : field.value.toDate());
            editor = date;
            break;
        }
        case PromptField::Kind::Integer:
        case PromptField::Kind::Number:
        case PromptField::Kind::Text: {
            auto *line = new QLineEdit(field.value.isNull() ? QString() : field.value.toString(), &dialog);
            if (field.kind == PromptField::Kind::Integer)
                line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*")), line));
            else if (field.kind == PromptField::Kind::Number)
                line->setValidator(
                    new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*([.,]\\d*)?")), line));
            editor = line;
            break;
        }
        }
        form->addRow(field.label, editor);
        editors << editor;
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        PromptField &field = fields[i];
        if (auto *date = qobject_cast<QDateEdit *>(editors[i])) {
            field.value = date->date();
            continue;
        }
        const QString text = static_cast<QLineEdit *>(editors[i])->text().trimmed();
        if (text.isEmpty())
            field.value = QVariant();
        else if (field.kind == PromptField::Kind::Integer)
            field.value = text.toLongLong();
        else if (field.kind == PromptField::Kind::Number)
            field.value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
        else
            field.value = text;
    }
    return true;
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

bool DialogService::saveFileName(const QString &title, const QString &filter, QString &fileName)
{
    Q_UNUSED(title)
    Q_UNUSED(filter)
    Q_UNUSED(fileName)
    return false;
}

bool DialogService::printDialog(QPrinter &printer)
{
    Q_UNUSED(printer)
    return false;
}

bool DialogService::printerSetup(QPrinter &printer)
{
    Q_UNUSED(printer)
    return false;
}

bool DialogService::presetPrinter(QPrinter &printer)
{
    Q_UNUSED(printer)
    return false;
}

namespace {

class SilentProgress : public Progress
{
public:
    bool update(qint64, const QString &) override { return true; }
};

// A busy bar and "Cancel": shown only once the task has lasted a moment, so a short one flashes
// nothing. Application-modal, so that the windows under it stay as the task needs them.
class DialogProgress : public Progress
{
public:
    explicit DialogProgress(const QString &title)
        : m_title(title)
    {
        m_clock.start();
    }

    bool update(qint64, const QString &text) override
    {
        if (!m_dialog && m_clock.elapsed() >= 500) {
            m_dialog = std::make_unique<QProgressDialog>(dialogParent());
            plainFrame(*m_dialog).setWindowTitle(titleOr(m_title));
            // Wide enough for its title, which a window manager would cut, beside the icon and
            // the close button.
            m_dialog->setMinimumWidth(
                m_dialog->fontMetrics().horizontalAdvance(m_dialog->windowTitle()) + 3 * m_dialog->fontMetrics().height()
                + 64);
            m_dialog->setWindowModality(Qt::ApplicationModal);
            m_dialog->setCancelButtonText(QCoreApplication::translate("vcl::Dialogs", "Cancel"));
            m_dialog->setRange(0, 0);
            m_dialog->setMinimumDuration(0);
            m_dialog->setAutoReset(false);
            m_dialog->setAutoClose(false);
            m_dialog->show();
        }
        // A task may report thousands of times a second: the window follows a few times a second.
        if (!m_dialog || (m_shown.isValid() && m_shown.elapsed() < 50))
            return !m_dialog || !m_dialog->wasCanceled();
        m_shown.start();
        m_dialog->setLabelText(text);
        // The task runs on this thread: the window is drawn and its button read here.
        QCoreApplication::processEvents();
        return !m_dialog->wasCanceled();
    }

private:
    QString m_title;
    QElapsedTimer m_clock;
    QElapsedTimer m_shown; // since the window last followed
    std::unique_ptr<QProgressDialog> m_dialog;
};

} // namespace

std::unique_ptr<Progress> DialogService::beginProgress(const QString &title)
{
    Q_UNUSED(title)
    return std::make_unique<SilentProgress>();
}

std::unique_ptr<Progress> QtDialogService::beginProgress(const QString &title)
{
    return std::make_unique<DialogProgress>(title);
}

namespace {

// Qt's own file dialog takes the kind and the date of a file from the system's locale and from
// texts Qt's translations lack ("Folder", "Dec"): they are given again in the program's language.
class FileColumns : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || index.column() < 1 || index.column() > 3)
            return QIdentityProxyModel::data(index, role);
        const QFileInfo info = files->fileInfo(mapToSource(index));
        const QLocale locale;
        switch (index.column()) {
        case 1:
            return info.isDir() ? QString() : locale.formattedDataSize(info.size());
        case 2:
            if (info.isDir())
                return qtText("QFileDialog", "Folder");
            if (info.suffix().isEmpty())
                return qtText("QFileDialog", "File");
            return qtText("QFileDialog", "%1 File").arg(info.suffix());
        default:
            return locale.toString(info.lastModified(), QLocale::ShortFormat);
        }
    }
};

} // namespace

bool QtDialogService::saveFileName(const QString &title, const QString &filter, QString &fileName)
{
    QFileDialog dialog(dialogParent(), title, fileName, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A native dialog speaks the desktop's language and takes no proxy; Qt's own gets the columns
    // in the program's.
    dialog.setProxyModel(new FileColumns(&dialog));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().constFirst();
    return true;
}

bool QtDialogService::printDialog(QPrinter &printer)
{
    QPrintDialog dialog(&printer, dialogParent());
    // Printing to a file proposes the documents folder, as Export does, not the working folder.
    if (printer.outputFileName().isEmpty()) {
        if (auto *file = dialog.findChild<QLineEdit *>(QStringLiteral("filename"))) {
            const QString name = QFileInfo(file->text()).fileName();
            file->setText(QDir(documentsFolder()).filePath(name.isEmpty() ? QStringLiteral("print.pdf") : name));
        }
    }
    return dialog.exec() == QDialog::Accepted;
}

namespace {

// The page of a printer: paper, orientation and margins. Qt's own page dialog takes no file
// printer, and a system without printers has only that one.
bool pageDialog(QPrinter &printer)
{
    QDialog dialog(dialogParent());
    dialog.setObjectName(QStringLiteral("dlgPageSetup"));
    plainFrame(dialog).setWindowTitle(QCoreApplication::translate("vcl::Dialogs", "Page setup"));
    const QPageLayout current = printer.pageLayout();
    QList<QPageSize> sizes = printer.outputFormat() == QPrinter::NativeFormat
        ? QPrinterInfo(printer).supportedPageSizes()
        : QList<QPageSize>();
    if (sizes.isEmpty()) {
        for (QPageSize::PageSizeId id : { QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::A6, QPageSize::B5,
                 QPageSize::Letter, QPageSize::Legal, QPageSize::Executive })
            sizes << QPageSize(id);
    }
    auto sameSize = [&](const QPageSize &size) { return size.isEquivalentTo(current.pageSize()); };
    if (std::none_of(sizes.cbegin(), sizes.cend(), sameSize))
        sizes.prepend(current.pageSize());
    auto *paper = new QComboBox(&dialog);
    paper->setObjectName(QStringLiteral("cbbPaper"));
    for (const QPageSize &size : std::as_const(sizes))
        paper->addItem(size.name());
    paper->setCurrentIndex(int(std::find_if(sizes.cbegin(), sizes.cend(), sameSize) - sizes.cbegin()));
    auto *orientation = new QComboBox(&dialog);
    orientation->setObjectName(QStringLiteral("cbbOrientation"));
    orientation->addItem(QCoreApplication::translate("vcl::Dialogs", "Portrait"));
    orientation->addItem(QCoreApplication::translate("vcl::Dialogs", "Landscape"));
    orientation->setCurrentIndex(current.orientation() == QPageLayout::Landscape ? 1 : 0);
    auto *form = new QFormLayout;
    form->addRow(QCoreApplication::translate("vcl::Dialogs", "Paper"), paper);
    form->addRow(QCoreApplication::translate("vcl::Dialogs", "Orientation"), orientation);
    const QMarginsF margins = current.margins(QPageLayout::Millimeter);
    const std::pair<const char *, double> sides[]
        = { { QT_TRANSLATE_NOOP("vcl::Dialogs", "Left margin (mm)"), margins.left() },
              { QT_TRANSLATE_NOOP("vcl::Dialogs", "Top margin (mm)"), margins.top() },
              { QT_TRANSLATE_NOOP("vcl::Dialogs", "Right margin (mm)"), margins.right() },
              { QT_TRANSLATE_NOOP("vcl::Dialogs", "Bottom margin (mm)"), margins.bottom() } };
    QList<QDoubleSpinBox *> spins;
    for (const auto &[label, value] : sides) {
        auto *spin = new QDoubleSpinBox(&dialog);
        spin->setRange(0, 100);
        spin->setDecimals(1);
        spin->setValue(value);
        form->addRow(QCoreApplication::translate("vcl::Dialogs", label), spin);
        spins << spin;
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    printer.setPageLayout(QPageLayout(sizes.at(paper->currentIndex()),
        orientation->currentIndex() == 1 ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(spins[0]->value(), spins[1]->value(), spins[2]->value(), spins[3]->value()),
        QPageLayout::Millimeter));
    return true;
}

} // namespace

bool QtDialogService::printerSetup(QPrinter &printer)
{
    // The print dialog chooses the printer only here: no range is printed. Its file printer stays
    // offered, so that a system without printers still goes on to the page; it keeps no printer.
    QPrintDialog dialog(&printer, dialogParent());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (auto *buttons = dialog.findChild<QDialogButtonBox *>()) {
        if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(qtText("QPlatformTheme", "OK"));
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return pageDialog(printer);
}

} // namespace vcl
