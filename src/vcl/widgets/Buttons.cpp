#include "vcl/widgets/Buttons.h"

#include "vcl/kernel/SysUtils.h"

namespace vcl {

TSpeedButton::TSpeedButton(QWidget *parent)
    : QToolButton(parent)
    , TControl(this)
    , m_glyph(new TBitmap())
{
    updateFocusPolicy();
    SetParentColor(true);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(m_glyph, &TBitmap::changed, this, &TSpeedButton::updateGlyph);
    connect(this, &QAbstractButton::toggled, this, &TSpeedButton::onToggled);
    connect(this, &QAbstractButton::clicked, this, [this] { fireEvent(OnClick, static_cast<QObject *>(this)); });
}

TSpeedButton::~TSpeedButton()
{
    delete m_glyph;
}

void TSpeedButton::SetNumGlyphs(int count)
{
    m_numGlyphs = std::clamp(count, 1, 4);
    updateGlyph();
}

void TSpeedButton::SetCaption(const QString &caption)
{
    setText(caption);
    updateStyle();
}

void TSpeedButton::SetGroupIndex(int index)
{
    m_groupIndex = std::max(index, 0);
    setCheckable(m_groupIndex > 0);
}

void TSpeedButton::SetDown(bool down)
{
    // Only a button of a group stays down.
    if (m_groupIndex > 0)
        setChecked(down);
}

void TSpeedButton::SetLayout(TButtonLayout layout)
{
    m_layout = layout;
    updateStyle();
}

QImage TSpeedButton::GlyphImage(int index) const
{
    if (m_glyph->Empty() || index < 0 || index >= m_numGlyphs)
        return QImage();
    const QImage image = m_glyph->TransparentImage();
    const int width = image.width() / m_numGlyphs;
    if (width <= 0)
        return QImage();
    return image.copy(index * width, 0, width, image.height());
}

void TSpeedButton::updateGlyph()
{
    const QImage enabled = GlyphImage(0);
    if (enabled.isNull()) {
        setIcon(QIcon());
        updateStyle();
        return;
    }
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(enabled), QIcon::Normal, QIcon::Off);
    // Without an image of its own the disabled look is Qt's greyed copy of the first.
    const QImage disabled = GlyphImage(1);
    if (!disabled.isNull()) {
        icon.addPixmap(QPixmap::fromImage(disabled), QIcon::Disabled, QIcon::Off);
        icon.addPixmap(QPixmap::fromImage(disabled), QIcon::Disabled, QIcon::On);
    }
    const QImage down = GlyphImage(3);
    icon.addPixmap(QPixmap::fromImage(down.isNull() ? enabled : down), QIcon::Normal, QIcon::On);
    setIcon(icon);
    setIconSize(enabled.size());
    updateStyle();
}

void TSpeedButton::updateStyle()
{
    const bool hasIcon = !icon().isNull();
    const bool hasText = !text().isEmpty();
    if (hasIcon && hasText) {
        const bool vertical = m_layout == blGlyphTop || m_layout == blGlyphBottom;
        setToolButtonStyle(vertical ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
        // Qt puts the icon first; a mirrored button puts it after the text.
        setLayoutDirection(m_layout == blGlyphRight ? Qt::RightToLeft : Qt::LeftToRight);
    } else {
        setToolButtonStyle(hasIcon ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
    }
}

void TSpeedButton::nextCheckState()
{
    // A button of a group goes down when clicked and comes up only when another goes down,
    // unless the group allows all buttons up.
    if (!isChecked())
        setChecked(true);
    else if (m_allowAllUp)
        setChecked(false);
}

void TSpeedButton::onToggled(bool down)
{
    if (!down || m_groupIndex == 0 || !parentWidget())
        return;
    for (QObject *child : parentWidget()->children()) {
        auto *other = qobject_cast<TSpeedButton *>(child);
        if (other && other != this && other->m_groupIndex == m_groupIndex && other->isChecked())
            other->setChecked(false);
    }
}

void TSpeedButton::Click()
{
    if (isEnabled())
        click();
}

} // namespace vcl
