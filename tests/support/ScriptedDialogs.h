#pragma once

#include "vcl/dialogs/Dialogs.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

// A dialog service for tests: it records every dialog shown and answers as the test says, so no
// test blocks on a modal window. Installed for the lifetime of the guard object.
class ScriptedDialogs : public vcl::DialogService
{
public:
    struct Shown
    {
        QString kind; // "message", "confirm", "input", "pick", "prompt" (text: the labels, '|' between), "date", "menu",
                      // "save", "print", "printer setup", "preset print"
        vcl::MessageKind messageKind = vcl::MessageKind::Information;
        QString title;
        // A message's or question's text, an input's prompt, a pick's headings ("|" between them),
        // a calendar's selected day (dd/MM/yyyy, empty when none), a menu's visible captions.
        QString text;
        // A pick: the rows it offers as shown (one text a shown column), several rows or one, the
        // row current on opening, the keys marked on opening.
        QList<QStringList> rows;
        bool multiSelect = false;
        int current = -1;
        QStringList preselectedKeys;
    };

    void showMessage(vcl::MessageKind kind, const QString &title, const QString &text) override;
    bool confirm(const QString &title, const QString &text) override;
    bool inputQuery(const QString &title, const QString &prompt, QString &value) override;
    bool pickRows(const vcl::PickRequest &request, QList<int> &rows) override;
    bool promptFields(const QString &title, QList<vcl::PromptField> &fields) override;
    bool pickDate(QDate initial, QDate &picked, const QPoint &at) override;
    QAction *popupMenu(QMenu *menu, const QPoint &at) override;
    bool saveFileName(const QString &title, const QString &filter, QString &fileName) override;
    // Recorded as "print" with the printer's document name as text.
    bool printDialog(QPrinter &printer) override;
    // Recorded as "printer setup" with the printer's document name as text; answered by
    // printerSetupHandler, cancelled without one.
    bool printerSetup(QPrinter &printer) override;
    // Recorded as "preset print" when presetPdf is set, as a run without a window sets it.
    bool presetPrinter(QPrinter &printer) override;
    // Progress updates go to `progress`, apart from the dialogs shown.
    std::unique_ptr<vcl::Progress> beginProgress(const QString &title) override;

    QList<Shown> shown;
    // Answers: consumed in order; when none is left the dialog is cancelled.
    QList<bool> confirmAnswers;
    QList<QString> inputAnswers;
    QList<QList<int>> pickAnswers;
    // One list of values per prompt, a value per field in order.
    QList<QVariantList> promptAnswers;
    // When set, answers every pick instead of pickAnswers (it may read the request's rows).
    std::function<bool(const vcl::PickRequest &, QList<int> &)> pickHandler;
    // The day each calendar picks; none left: the calendar closes without a pick.
    QList<QDate> dateAnswers;
    // The caption of the item each menu chooses (a submenu's items too); none left, or no such
    // visible and enabled item: the menu closes without a choice.
    QStringList menuAnswers;
    // A file name per save dialog ("save": the proposed name as text).
    QStringList saveAnswers;
    // A PDF file per print dialog: the printer prints into it.
    QStringList printAnswers;
    // When set, answers every print dialog instead of printAnswers (it may read the printer).
    std::function<bool(QPrinter &)> printHandler;
    // Chooses in the printer and page dialogs of the printer setup; false cancels them.
    std::function<bool(QPrinter &)> printerSetupHandler;
    // A PDF file the printer prints into, set up before the report runs; empty: the print dialog asks.
    QString presetPdf;

    struct ProgressUpdate
    {
        QString title;
        qint64 done = 0;
        QString text;
    };
    QList<ProgressUpdate> progress;
    // The update (from 1, counted over every progress shown) that answers "stop"; 0: none does.
    int cancelProgressAt = 0;
    // When set, called on every update after it is recorded (a test may act mid-task here).
    std::function<void(const ProgressUpdate &)> progressHandler;

    QStringList messages() const;
    void clear()
    {
        shown.clear();
        progress.clear();
        progressHandler = nullptr;
    }

    // Installs a fresh scripted service and restores the previous one on destruction.
    class Scope
    {
    public:
        Scope();
        ~Scope();
        ScriptedDialogs &operator*() const { return *m_service; }
        ScriptedDialogs *operator->() const { return m_service; }

    private:
        ScriptedDialogs *m_service;
        std::unique_ptr<vcl::DialogService> m_previous;
    };

private:
    void record(Shown entry);
};
