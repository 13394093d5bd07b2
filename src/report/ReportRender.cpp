/*
 * Turns laid-out pages into output. paintPage hands a page's elements, each with its font, to a
 * backend between beginPage and endPage. The QPainter backend maps millimetres to device units; it
 * saves the painter's state in beginPage and restores it in endPage, so the two must be called in
 * pairs. writePdf passes the full page range on to the PDF writer.
 */
#include "report/ReportRender.h"

#include "report/PdfWriter.h"

#include <QPainter>

namespace report {

void paintPage(const ReportDocument &document, int page, PagePainter &painter)
{
    painter.beginPage(page);
    static const FontSpec fallback;
    const ReportPage &elements = document.page(page);
    const bool asLaidOut = painter.finishesPageCount();
    for (int i = 0; i < elements.size(); ++i) {
        const PlacedElement element = asLaidOut ? elements.borrowedElement(i) : document.element(page, i);
        // An index at or past the end of the font table gets a default FontSpec instead of reading
        // outside it.
        painter.draw(element, element.font < document.fonts.size() ? document.fonts[element.font] : fallback);
    }
    painter.endPage();
}

// One factor, taken from the widths, scales both directions: a 210 mm sheet on a target 840 units
// wide gives 4, so an element at left 20 starts 80 units from the target's edge. A page width of
// zero gives 1 rather than a division by zero.
QPainterPagePainter::QPainterPagePainter(QPainter &painter, const QRectF &target, QSizeF pageSize)
    : m_painter(painter)
    , m_target(target)
    , m_scale(pageSize.width() > 0 ? target.width() / pageSize.width() : 1)
{
}

void QPainterPagePainter::beginPage(int page)
{
    Q_UNUSED(page)
    m_painter.save();
    m_painter.setPen(Qt::black);
    m_painter.setBrush(Qt::NoBrush);
}

QRectF QPainterPagePainter::map(const PlacedElement &element) const
{
    return QRectF(m_target.left() + element.left * m_scale, m_target.top() + element.top * m_scale,
        element.width * m_scale, element.height * m_scale);
}

void QPainterPagePainter::draw(const PlacedElement &element, const FontSpec &font)
{
    const QRectF r = map(element);
    switch (element.kind) {
    case PlacedElement::Kind::Text: {
        if (element.text.isEmpty())
            return;
        QFont f(font.family);
        // Points of the sheet: the device's own resolution scaled to the zoom shown.
        const int dpi = m_painter.device() ? m_painter.device()->logicalDpiY() : 96;
        // At 96 dpi and real size the scale is 96 / 25.4, about 3.78, and a 10 point font stays
        // 10; at double zoom it comes to 20.
        f.setPointSizeF(font.size * m_scale * 25.4 / dpi);
        f.setBold(font.style.testFlag(TReportEnums::fsBold));
        f.setItalic(font.style.testFlag(TReportEnums::fsItalic));
        f.setUnderline(font.style.testFlag(TReportEnums::fsUnderline));
        // The widths the layout fitted the text to: design advances, without kerning.
        f.setKerning(false);
        f.setHintingPreference(QFont::PreferNoHinting);
        m_painter.setFont(f);
        int flags = Qt::AlignVCenter | Qt::TextSingleLine;
        switch (element.alignment) {
        case vcl::TAlignmentEnums::taRightJustify:
            flags |= Qt::AlignRight;
            break;
        case vcl::TAlignmentEnums::taCenter:
            flags |= Qt::AlignHCenter;
            break;
        default:
            flags |= Qt::AlignLeft;
            break;
        }
        m_painter.drawText(r, flags, element.text);
        return;
    }
    case PlacedElement::Kind::HorizontalLine:
    case PlacedElement::Kind::VerticalLine:
    case PlacedElement::Kind::Rectangle: {
        QPen pen(Qt::black);
        // Qt draws a pen of width 0 one pixel wide at any scale, so a zero width still shows.
        pen.setWidthF(std::max(0.0, double(element.penWidth) * m_scale));
        m_painter.setPen(pen);
        if (element.kind == PlacedElement::Kind::HorizontalLine)
            m_painter.drawLine(r.topLeft(), r.topRight());
        else if (element.kind == PlacedElement::Kind::VerticalLine)
            m_painter.drawLine(r.topLeft(), r.bottomLeft());
        else
            m_painter.drawRect(r);
        m_painter.setPen(Qt::black);
        return;
    }
    }
}

void QPainterPagePainter::endPage()
{
    m_painter.restore();
}

bool writePdf(const ReportDocument &document, const QString &path, const PdfProgress &progress)
{
    // Pages count from 0 and both ends are included: three pages give 0 to 2.
    return writePdfPages(document, path, 0, document.pageCount() - 1, progress);
}

} // namespace report
