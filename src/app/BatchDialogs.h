#pragma once

#include "app/ConsoleDialogs.h"

#include <QString>

// The dialogs of a batch run: messages and questions as on a console, and the print dialog answered
// with a PDF printer writing to `pdfFile`.
class BatchDialogs : public ConsoleDialogs
{
public:
    explicit BatchDialogs(const QString &pdfFile)
        : m_pdfFile(pdfFile)
    {
    }

    bool printDialog(QPrinter &printer) override;
    // Whether the print dialog was asked for, that is whether the screen went as far as printing.
    bool printAsked() const { return m_printAsked; }

private:
    QString m_pdfFile;
    bool m_printAsked = false;
};
