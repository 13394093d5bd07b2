#include "report/ReportRender.h"

#include "vcl/kernel/SysUtils.h"

#include <QCoreApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace report {

void paintPage(const ReportDocument &document, int page, PagePainter &painter)
{
    painter.beginPage(page);
    static const FontSpec fallback;
    const int count = document.pages[size_t(page)].size();
    for (int i = 0; i < count; ++i) {
        const PlacedElement element = document.element(page, i);
        painter.draw(element, element.font < document.fonts.size() ? document.fonts[element.font] : fallback);
    }
    painter.endPage();
}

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
        f.setPointSizeF(font.size * m_scale * 25.4 / dpi);
        f.setBold(font.style.testFlag(TReportEnums::fsBold));
        f.setItalic(font.style.testFlag(TReportEnums::fsItalic));
        f.setUnderline(font.style.testFlag(TReportEnums::fsUnderline));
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

void writePdf(const ReportDocument &document, const QString &path)
{
    auto fail = [&](const QString &why) {
        throw vcl::Exception(
            QCoreApplication::translate("report::ReportRender", "The PDF '%1' could not be written: %2")
                .arg(path, why));
    };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    {
        QPdfWriter writer(&file);
        writer.setTitle(document.title);
        writer.setCreator(QCoreApplication::applicationName());
        writer.setResolution(300);
        writer.setPageSize(QPageSize(document.pageSize, QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&writer))
            fail(QCoreApplication::translate("report::ReportRender", "the PDF writer did not start"));
        const QRectF sheet(0, 0, document.pageSize.width() * 300 / 25.4, document.pageSize.height() * 300 / 25.4);
        QPainterPagePainter backend(painter, sheet, document.pageSize);
        for (int page = 0; page < document.pageCount(); ++page) {
            if (page > 0)
                writer.newPage();
            paintPage(document, page, backend);
        }
        painter.end();
    }
    if (!file.commit())
        fail(file.errorString());
}

} // namespace report
