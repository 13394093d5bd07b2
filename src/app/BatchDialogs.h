#pragma once

#include "app/ConsoleDialogs.h"
#include "report/TableExport.h"

#include <QString>

// The dialogs of a batch run: messages and questions as on a console, and the printer set up in
// advance: the printer named `printer`, or else a PDF printer writing to `pdfFile`, so that the
// pages are written as they are laid out, and the exports beside it; with neither the exports alone.
class BatchDialogs : public ConsoleDialogs, public report::PresetExports
{
public:
    BatchDialogs(const QString &pdfFile, const QString &printer, std::vector<Target> exports)
        : m_pdfFile(pdfFile)
        , m_printer(printer)
        , m_exports(std::move(exports))
    {
    }

    bool presetPrinter(QPrinter &printer) override;
    std::vector<Target> presetExports() const override { return m_exports; }
    bool printsPages() const override { return !m_pdfFile.isEmpty() || !m_printer.isEmpty(); }
    // Whether the printer was asked for, that is whether the screen went as far as printing.
    bool printAsked() const { return m_printAsked; }

private:
    QString m_pdfFile;
    QString m_printer;
    std::vector<Target> m_exports;
    bool m_printAsked = false;
};
