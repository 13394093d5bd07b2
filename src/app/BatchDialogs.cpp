#include "app/BatchDialogs.h"

#include <QPrinter>

bool BatchDialogs::presetPrinter(QPrinter &printer)
{
    m_printAsked = true;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_pdfFile);
    return true;
}
