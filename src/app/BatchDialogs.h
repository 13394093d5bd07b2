#pragma once

#include "app/ConsoleDialogs.h"

#include <QString>

// The dialogs of a batch run: messages and questions as on a console, and the printer set up in
// advance: the printer named `printer`, or else a PDF printer writing to `pdfFile`, so that the
// pages are written as they are laid out.
class BatchDialogs : public ConsoleDialogs
{
public:
    BatchDialogs(const QString &pdfFile, const QString &printer)
        : m_pdfFile(pdfFile)
        , m_printer(printer)
    {
    }

    bool presetPrinter(QPrinter &printer) override;
    // Whether the printer was asked for, that is whether the screen went as far as printing.
    bool printAsked() const { return m_printAsked; }

private:
    QString m_pdfFile;
    QString m_printer;
    bool m_printAsked = false;
};
