#pragma once

#include "report/ReportLayout.h"
#include "report/report_export.h"

#include <functional>

class QPainter;

namespace report {

// The one seam every output goes through: a page of placed elements handed to a backend.
class REPORT_EXPORT PagePainter
{
public:
    virtual ~PagePainter() = default;
    virtual void beginPage(int page) = 0;
    virtual void draw(const PlacedElement &element, const FontSpec &font) = 0;
    virtual void endPage() = 0;
    // Whether the backend finishes the page count texts itself once the count is known, taking
    // them as laid out; else it is given them as they read now.
    virtual bool finishesPageCount() const { return false; }
};

// Hands the page's elements to the backend in order.
REPORT_EXPORT void paintPage(const ReportDocument &document, int page, PagePainter &painter);

// Draws on a QPainter (the preview, a printer): the sheet fills `target`, in the
// painter's device coordinates, so one page may be shown at any zoom.
class REPORT_EXPORT QPainterPagePainter : public PagePainter
{
public:
    QPainterPagePainter(QPainter &painter, const QRectF &target, QSizeF pageSize);
    void beginPage(int page) override;
    void draw(const PlacedElement &element, const FontSpec &font) override;
    void endPage() override;

private:
    QRectF map(const PlacedElement &element) const;

    QPainter &m_painter;
    QRectF m_target;
    double m_scale; // device units per millimetre
};

// Hears how many pages of how many are written; false cancels the writing.
using PdfProgress = std::function<bool(int pagesWritten, int pageCount)>;

// Writes the whole document as a PDF with its texts searchable; the file appears complete or not
// at all. Raises vcl::Exception naming the file when it cannot be written. False when `progress`
// cancelled it: then no file is left.
REPORT_EXPORT bool writePdf(const ReportDocument &document, const QString &path, const PdfProgress &progress = {});

} // namespace report
