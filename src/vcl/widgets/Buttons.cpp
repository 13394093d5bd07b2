#include "vcl/widgets/Buttons.h"

#include "vcl/kernel/SysUtils.h"

namespace vcl {

TSpeedButton::TSpeedButton(QWidget *parent)
    : QToolButton(parent)
    , TControl(this)
    , m_glyph(std::make_unique<TBitmap>())
{
    updateFocusPolicy();
    SetParentColor(true);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(m_glyph.get(), &TBitmap::changed, this, &TSpeedButton::updateGlyph);
    connect(this, &QAbstractButton::toggled, this, &TSpeedButton::onToggled);
    connect(this, &QAbstractButton::clicked, this, [this] { fireEvent(OnClick, static_cast<QObject *>(this)); });
}

TSpeedButton::~TSpeedButton() = default;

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

namespace {

// The icon of each glyph and count of images, built once for every button that shows it: a
// glyph's image is shared by all bitmaps of the same bytes, so its key names the picture.
QHash<QPair<qint64, int>, QIcon> &glyphIcons()
{
    static QHash<QPair<qint64, int>, QIcon> icons;
    return icons;
}

} // namespace

void TSpeedButton::updateGlyph()
{
    if (m_glyph->Empty()) {
        setIcon(QIcon());
        updateStyle();
        return;
    }
    const QPair<qint64, int> key(m_glyph->Image().cacheKey(), m_numGlyphs);
    auto &icons = glyphIcons();
    auto known = icons.constFind(key);
    if (known == icons.cend()) {
        constexpr qsizetype MaxIcons = 256;
        if (icons.size() >= MaxIcons)
            icons.clear();
        known = icons.insert(key, buildIcon());
    }
    setIcon(*known);
    // The size of the enabled image, the one every glyph has.
    if (!known->isNull())
        setIconSize(known->availableSizes().value(0));
    updateStyle();
}

QIcon TSpeedButton::buildIcon() const
{
    const QImage enabled = GlyphImage(0);
    QIcon icon;
    if (enabled.isNull())
        return icon;
    icon.addPixmap(QPixmap::fromImage(enabled), QIcon::Normal, QIcon::Off);
    // Without an image of its own the disabled look is Qt's greyed copy of the first.
    const QImage disabled = GlyphImage(1);
    if (!disabled.isNull()) {
        icon.addPixmap(QPixmap::fromImage(disabled), QIcon::Disabled, QIcon::Off);
        icon.addPixmap(QPixmap::fromImage(disabled), QIcon::Disabled, QIcon::On);
    }
    const QImage down = GlyphImage(3);
    icon.addPixmap(QPixmap::fromImage(down.isNull() ? enabled : down), QIcon::Normal, QIcon::On);
    return icon;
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
