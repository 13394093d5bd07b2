/*
 * Sets up a batch run's printer without asking; a printer name wins over the PDF file.
 */
#include "app/BatchDialogs.h"

#include <QPrinter>

bool BatchDialogs::presetPrinter(QPrinter &printer)
{
    // While this is false, printReport cannot return Ok.
    m_printAsked = true;
    if (!m_printer.isEmpty()) {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(m_printer);
        return true;
    }
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_pdfFile);
    return true;
}
