/*
 * Paints a bevel, a panel and a picture from their own fields in paintEvent(). The setters store a
 * value and call update(), so a change shows at the next repaint; the image settings that touch
 * the picture's pixels or the control's size go through pictureChanged(), which ends in update()
 * too. Bevel and panel take their edge colours from the palette through edgeColors(). The
 * constructors switch the QFrame's own frame off, as the painting here draws right up to the
 * widget's edge.
 */
#include "vcl/widgets/ExtCtrls.h"

#include <QPainter>

namespace vcl {

namespace {

// The two colours of a 3-D edge: the top-left one first.
std::pair<QColor, QColor> edgeColors(const QPalette &palette, bool raised)
{
    const QColor shadow = palette.color(QPalette::Dark);
    const QColor light = palette.color(QPalette::Light);
    // Light at the top left and dark at the bottom right reads as raised; the same pair swapped
    // reads as sunken.
    return raised ? std::pair { light, shadow } : std::pair { shadow, light };
}

// A one-pixel 3-D frame inside `r`; returns the rectangle within it.
QRect frame3D(QPainter &painter, QRect r, const QColor &topLeft, const QColor &bottomRight, int width)
{
    // Each pass draws a one-pixel ring and steps one pixel inwards: a 100 x 40 rectangle with a
    // width of 2 gets two rings and comes back as 96 x 36, offset by 2, 2.
    for (int i = 0; i < width; ++i) {
        painter.setPen(topLeft);
        painter.drawLine(r.left(), r.top(), r.right(), r.top());
        painter.drawLine(r.left(), r.top(), r.left(), r.bottom());
        // Drawn second, so this colour takes the two corners both pairs share, top right and
        // bottom left.
        painter.setPen(bottomRight);
        painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
        painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        r.adjust(1, 1, -1, -1);
    }
    return r;
}

} // namespace

// --- TBevel ------------------------------------------------------------------------------------

TBevel::TBevel(QWidget *parent)
    : QFrame(parent)
    , TControl(this)
{
    // Called here because a virtual call made during TControl's constructor would not reach this
    // class's canFocus() yet.
    updateFocusPolicy();
    SetParentColor(true);
    setFrameShape(QFrame::NoFrame);
    // A bevel may lie across other widgets of its container; mouse events pass through it to what
    // is beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Drawn beneath the windowed controls of its container, as on the platform.
    lower();
}

void TBevel::SetShape(TBevelShape shape)
{
    m_shape = shape;
    update();
}

void TBevel::SetStyle(TBevelStyle style)
{
    m_style = style;
    update();
}

void TBevel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const auto [first, second] = edgeColors(palette(), m_style == bsRaised);
    const QRect r = rect();
    auto line = [&](const QColor &color, int x1, int y1, int x2, int y2) {
        painter.setPen(color);
        painter.drawLine(x1, y1, x2, y2);
    };
    switch (m_shape) {
    case bsBox:
        frame3D(painter, r, first, second, 1);
        break;
    case bsFrame:
        // Two offset rectangles: an etched (lowered) or embossed (raised) frame.
        painter.setPen(first);
        // drawRect() with a one-pixel pen covers one pixel more than the rectangle's size, hence
        // the -2: at a width of 100 this one spans columns 0 to 98 and the next one 1 to 99.
        painter.drawRect(r.adjusted(0, 0, -2, -2));
        painter.setPen(second);
        painter.drawRect(r.adjusted(1, 1, -1, -1));
        break;
    case bsTopLine:
        line(first, r.left(), 0, r.right(), 0);
        line(second, r.left(), 1, r.right(), 1);
        break;
    case bsBottomLine:
        // bottom() is the last row inside the rectangle, so at a height of 10 the pair lands on
        // rows 8 and 9.
        line(first, r.left(), r.bottom() - 1, r.right(), r.bottom() - 1);
        line(second, r.left(), r.bottom(), r.right(), r.bottom());
        break;
    case bsLeftLine:
        line(first, 0, r.top(), 0, r.bottom());
        line(second, 1, r.top(), 1, r.bottom());
        break;
    case bsRightLine:
        line(first, r.right() - 1, r.top(), r.right() - 1, r.bottom());
        line(second, r.right(), r.top(), r.right(), r.bottom());
        break;
    case bsSpacer:
        break;
    }
}

// --- TPanel ------------------------------------------------------------------------------------

TPanel::TPanel(QWidget *parent)
    : QFrame(parent)
    , TControl(this)
{
    updateFocusPolicy();
    SetParentColor(true);
    setFrameShape(QFrame::NoFrame);
}

void TPanel::SetCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void TPanel::SetBevelInner(TPanelBevel bevel)
{
    m_bevelInner = bevel;
    update();
}

void TPanel::SetBevelOuter(TPanelBevel bevel)
{
    m_bevelOuter = bevel;
    update();
}

void TPanel::SetBevelWidth(int width)
{
    // Zero and negative widths become 1; a bevel is taken away with bvNone, not with a width of 0.
    m_bevelWidth = std::max(width, 1);
    update();
}

void TPanel::SetBorderStyle(TBorderStyle style)
{
    m_borderStyle = style;
    update();
}

void TPanel::SetAlignment(TAlignment alignment)
{
    m_alignment = alignment;
    update();
}

void TPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // What is left of the panel: border and bevels each cut their share off it, and the caption
    // gets the rest.
    QRect r = rect();
    if (m_borderStyle == bsSingle) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }
    auto bevel = [&](TPanelBevel kind) {
        if (kind == bvNone)
            return;
        if (kind == bvSpace) {
            r.adjust(m_bevelWidth, m_bevelWidth, -m_bevelWidth, -m_bevelWidth);
            return;
        }
        const auto [first, second] = edgeColors(palette(), kind == bvRaised);
        r = frame3D(painter, r, first, second, m_bevelWidth);
    };
    // The order matters, as each bevel starts where the last one ended. With a single border, two
    // bevels and a width of 2, a 100 x 40 panel shrinks to 98 x 38, then 94 x 34, then 90 x 30 for
    // the caption.
    bevel(m_bevelOuter);
    bevel(m_bevelInner);
    if (m_caption.isEmpty())
        return;
    const Qt::Alignment horizontal = toQtAlignment(m_alignment);
    // Enabled text uses the Active group even in an inactive window, so the caption keeps its
    // colour when the window loses activation.
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(r, int(horizontal | Qt::AlignVCenter) | Qt::TextSingleLine, m_caption);
}

// --- TImage ------------------------------------------------------------------------------------

TImage::TImage(QWidget *parent)
    : QFrame(parent)
    , TControl(this)
    , m_picture(std::make_unique<TBitmap>())
{
    updateFocusPolicy();
    SetParentColor(true);
    setFrameShape(QFrame::NoFrame);
    // The bitmap can be changed through Picture() without a setter of this class running; this
    // signal is what brings m_shown up to date.
    connect(m_picture.get(), &TBitmap::changed, this, &TImage::pictureChanged);
}

TImage::~TImage() = default;

void TImage::SetStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

void TImage::SetCenter(bool center)
{
    m_center = center;
    update();
}

void TImage::SetTransparent(bool transparent)
{
    m_transparent = transparent;
    // m_shown depends on this flag, so it has to be fetched again; a repaint alone would show the
    // old image.
    pictureChanged();
}

void TImage::SetAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    // Takes the picture's size at once when switched on. Switching it off leaves the control at
    // the size it has.
    pictureChanged();
}

void TImage::pictureChanged()
{
    // Fetched before the size check, which reads the new image. An empty picture leaves the size
    // alone, so the control does not collapse to nothing.
    m_shown = m_transparent ? m_picture->TransparentImage() : m_picture->Image();
    if (m_autoSize && !m_shown.isNull())
        resize(m_shown.size());
    update();
}

void TImage::paintEvent(QPaintEvent *)
{
    if (m_shown.isNull())
        return;
    QPainter painter(this);
    // Stretch wins over Center, and the picture fills the whole control without keeping its
    // proportions.
    if (m_stretch) {
        painter.drawImage(rect(), m_shown);
        return;
    }
    // Unstretched, the picture keeps its own size. Centred, a 32 x 32 picture in a 100 x 60
    // control starts at 34, 14; one larger than the control gets a negative offset and is cropped
    // on both sides.
    QPoint at(0, 0);
    if (m_center)
        at = QPoint((width() - m_shown.width()) / 2, (height() - m_shown.height()) / 2);
    painter.drawImage(at, m_shown);
}

} // namespace vcl
