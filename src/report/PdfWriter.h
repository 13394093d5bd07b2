#pragma once

#include "report/ReportRender.h"
#include "report/report_export.h"

#include <QSizeF>
#include <QString>
#include <memory>

class QIODevice;

namespace report {

// A PagePainter that writes a PDF as it goes: each page's content is compressed and written when
// the page ends, so only the object offsets and the glyphs used stay in memory. Texts are real
// text in subset-embedded TrueType fonts with a ToUnicode map, so readers can search and copy them.
// A text that shows the page count is kept aside with its page's second content stream, written
// at the end when the count is known; the rest of the page does not wait for it.
class REPORT_EXPORT PdfWriter : public PagePainter
{
public:
    // `out` must be open for writing; the header goes out at once. `pageSize` in millimetres.
    PdfWriter(QIODevice &out, QSizeF pageSize, const QString &title, const QString &creator);
    ~PdfWriter() override;

    void beginPage(int page) override;
    void draw(const PlacedElement &element, const FontSpec &font) override;
    void endPage() override;
    bool finishesPageCount() const override { return true; }

    // Writes the page count texts with `pageCount` as the count, embeds the fonts, then writes
    // the page tree, the cross-reference table and the trailer.
    void finish(const QString &pageCount);
    // False once a write to the device failed.
    bool ok() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

class ReportRun;

// Writes the pages of a run to `path` through PdfWriter as the run lays them out, on a thread of
// their own while the layout goes on, each let go once handed over, under the progress service
// titled `title`; the file appears complete or not at all. False when the user stopped it. A run
// that fails raises its error, a file that cannot be written vcl::Exception naming it; either way
// the run is over and no file is left.
REPORT_EXPORT bool writePdfRun(ReportRun &run, const QString &path, const QString &title);

// Writes pages first..last (from 0, both included) of the document to `path` through PdfWriter;
// the file appears complete or not at all. `progress`, when given, hears after every page; false
// from it cancels, leaves no file and returns false. Raises vcl::Exception naming the file when it
// cannot be written.
REPORT_EXPORT bool writePdfPages(
    const ReportDocument &document, const QString &path, int first, int last, const PdfProgress &progress = {});

} // namespace report
