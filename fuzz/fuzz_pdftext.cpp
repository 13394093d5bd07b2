// The PDF writer's text input: any text in any of the fonts, sizes, styles and alignments a
// definition can ask for, drawn in a box and written; the PDF's structure is checked.
// The first byte picks the family, style and alignment; the second the size; the rest is the text.
#include "FuzzApp.h"
#include "PdfCheck.h"
#include "report/PdfWriter.h"
#include "report/ReportLayout.h"

#include <QBuffer>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    static const char *const families[] = { "DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "Sem Tal Fonte" };
    report::FontSpec font;
    font.family = QString::fromLatin1(families[data[0] & 3]);
    font.style = report::TFontStyles::fromInt((data[0] >> 2) & 7);
    font.size = 1 + data[1] % 144; // the sizes a definition may give
    report::PlacedElement text;
    text.alignment = quint8((data[0] >> 5) % 3);
    text.left = 10;
    text.top = 20;
    text.width = 60;
    text.height = 8;
    text.text = fuzz::text(data + 2, size - 2);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    try {
        report::PdfWriter writer(buffer, QSizeF(210, 297), text.text.left(40), QStringLiteral("fuzz"));
        writer.beginPage(0);
        writer.draw(text, font);
        writer.endPage();
        writer.finish(QStringLiteral("1"));
        if (!writer.ok())
            fuzz::broken("the PDF writer failed on a buffer", text.text);
    } catch (const vcl::Exception &e) {
        fuzz::broken("the PDF writer refused a text", e.Message());
    }
    fuzz::checkPdf(buffer.data(), 1);
    return 0;
}
