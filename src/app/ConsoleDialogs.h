#pragma once

#include "vcl/dialogs/Dialogs.h"

// Dialogs for a run without a screen to answer them (rendering to a file, batch runs): messages
// go to the standard error, and every question is answered no.
class ConsoleDialogs : public vcl::DialogService
{
public:
    void showMessage(vcl::MessageKind kind, const QString &title, const QString &text) override;
    bool confirm(const QString &title, const QString &text,
        vcl::DefaultAnswer byDefault = vcl::DefaultAnswer::Yes) override;
    bool inputQuery(const QString &title, const QString &prompt, QString &value) override;
    bool pickRows(const vcl::PickRequest &request, QList<int> &rows) override;
    // No calendar nor menu opens without a screen: none picks anything.
    bool pickDate(QDate, QDate &, const QPoint &) override { return false; }
    QAction *popupMenu(QMenu *, const QPoint &) override { return nullptr; }
    // A line on the standard error at most once a second, once the task has lasted a second: a
    // short run stays quiet. Nothing stops the task.
    std::unique_ptr<vcl::Progress> beginProgress(const QString &title) override;
};
