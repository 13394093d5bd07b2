#include "vcl/widgets/Graphics.h"

#include "vcl/Register.h"
#include "vcl/kernel/Classes.h"
#include "vcl/kernel/SysUtils.h"

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QWidget>
#include <QtEndian>
#include <cmath>
#include <limits>

namespace vcl {

namespace {

// Definitions are laid out at 96 pixels per inch: point sizes convert at that rate, so a font
// keeps the pixel size its layout was made for whatever the screen's resolution.
constexpr double kDesignDpi = 96.0;

QColor systemColor(int index)
{
    const QPalette palette = QApplication::palette();
    switch (index) {
    case 0: // scroll bar
    case 4: // menu
    case 15: // button face
    case 1: // desktop
    case 3: // inactive caption
    case 11: // inactive border
    case 10: // active border
    case 30: // menu bar
        return palette.color(QPalette::Window);
    case 2: // active caption
    case 13: // highlight
    case 27: // gradient active caption
    case 29: // menu highlight
        return palette.color(QPalette::Highlight);
    case 5: // window
        return palette.color(QPalette::Base);
    case 6: // window frame
    case 21: // 3-D dark shadow
        return palette.color(QPalette::Shadow);
    case 7: // menu text
        return palette.color(QPalette::WindowText);
    case 8: // window text
        return palette.color(QPalette::Text);
    case 9: // caption text
    case 14: // highlight text
        return palette.color(QPalette::HighlightedText);
    case 12: // application workspace
    case 16: // button shadow
        return palette.color(QPalette::Dark);
    case 17: // gray text
    case 19: // inactive caption text
        return palette.color(QPalette::Disabled, QPalette::Text);
    case 18: // button text
        return palette.color(QPalette::ButtonText);
    case 20: // button highlight
        return palette.color(QPalette::Light);
    case 22: // 3-D light
        return palette.color(QPalette::Midlight);
    case 23: // info text
        return palette.color(QPalette::ToolTipText);
    case 24: // info background
        return palette.color(QPalette::ToolTipBase);
    case 26: // hot light
        return palette.color(QPalette::Link);
    case 28: // gradient inactive caption
        return palette.color(QPalette::Mid);
    default:
        return palette.color(QPalette::Window);
    }
}

// The resolve bits of one role in every colour group, so a role can be handed back to the parent.
QPalette::ResolveMask roleBits(QPalette::ColorRole role)
{
    QPalette probe;
    probe.setResolveMask(0);
    probe.setColor(role, Qt::black);
    return probe.resolveMask();
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    auto luminance = [](const QColor &c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette withReadableDisabledText(QPalette palette)
{
    constexpr double Readable = 4.5;
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
        { QPalette::Text, QPalette::Base },
        { QPalette::Text, QPalette::Window },
        { QPalette::WindowText, QPalette::Window },
        { QPalette::ButtonText, QPalette::Button },
    };
    for (const auto &[text, background] : pairs) {
        const QColor from = palette.color(QPalette::Disabled, text);
        const QColor to = palette.color(QPalette::Active, text);
        const QColor behind = palette.color(QPalette::Disabled, background);
        // Towards the enabled text, only as far as needed: disabled still looks disabled.
        QColor colour = from;
        for (int step = 1; step <= 20 && contrastRatio(colour, behind) < Readable; ++step) {
            const double t = step / 20.0;
            colour = QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                float(from.greenF() + (to.greenF() - from.greenF()) * t),
                float(from.blueF() + (to.blueF() - from.blueF()) * t));
        }
        palette.setColor(QPalette::Disabled, text, colour);
    }
    return palette;
}

QColor toQColor(TColor color)
{
    if (color == clNone)
        return QColor(Qt::transparent);
    if ((quint32(color) & 0xFF000000u) == quint32(clSystemColor))
        return systemColor(int(color & 0xFF));
    const quint32 c = quint32(color);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// --- TFont -------------------------------------------------------------------------------------

TFont::TFont(QWidget *owner)
    : m_owner(owner)
{
}

QString TFont::Name() const
{
    return m_owner->font().family();
}

void TFont::SetName(const QString &name)
{
    apply([&](QFont &f) { f.setFamily(name); });
}

int TFont::Height() const
{
    const QFont f = m_owner->font();
    if (f.pixelSize() > 0)
        return -f.pixelSize();
    return -int(std::lround(f.pointSizeF() * kDesignDpi / 72.0));
}

void TFont::SetHeight(int height)
{
    if (height == 0)
        return;
    // A positive height is the cell height, leading included; the pixel size stands for it.
    apply([&](QFont &f) { f.setPixelSize(std::abs(height)); });
}

int TFont::Size() const
{
    const QFont f = m_owner->font();
    if (f.pixelSize() > 0)
        return int(std::lround(f.pixelSize() * 72.0 / kDesignDpi));
    return int(std::lround(f.pointSizeF()));
}

void TFont::SetSize(int points)
{
    if (points <= 0)
        return;
    apply([&](QFont &f) { f.setPixelSize(int(std::lround(points * kDesignDpi / 72.0))); });
}

void TFont::SetColor(TColor color)
{
    m_color = color;
    apply([](QFont &) {});
    const QColor c = toQColor(color);
    // The colour of an enabled control only: a disabled one keeps the style's disabled text.
    constexpr QPalette::ColorGroup groups[] = { QPalette::Active, QPalette::Inactive };
    constexpr QPalette::ColorRole roles[] = { QPalette::WindowText, QPalette::Text, QPalette::ButtonText };
    const QPalette &current = m_owner->palette();
    bool same = true;
    for (const QPalette::ColorGroup group : groups) {
        for (const QPalette::ColorRole role : roles)
            same = same && current.isBrushSet(group, role) && current.color(group, role) == c;
    }
    if (same)
        return;
    QPalette palette = current;
    for (const QPalette::ColorGroup group : groups) {
        for (const QPalette::ColorRole role : roles)
            palette.setColor(group, role, c);
    }
    m_owner->setPalette(palette);
}

TFont::TFontStyles TFont::Style() const
{
    const QFont f = m_owner->font();
    TFontStyles style;
    style.setFlag(fsBold, f.bold());
    style.setFlag(fsItalic, f.italic());
    style.setFlag(fsUnderline, f.underline());
    style.setFlag(fsStrikeOut, f.strikeOut());
    return style;
}

void TFont::SetStyle(TFontStyles style)
{
    apply([&](QFont &f) {
        f.setBold(style.testFlag(fsBold));
        f.setItalic(style.testFlag(fsItalic));
        f.setUnderline(style.testFlag(fsUnderline));
        f.setStrikeOut(style.testFlag(fsStrikeOut));
    });
}

void TFont::resetToParent()
{
    m_owner->setFont(QFont());
    m_color = clWindowText;
    QPalette palette = m_owner->palette();
    palette.setResolveMask(palette.resolveMask()
        & ~(roleBits(QPalette::WindowText) | roleBits(QPalette::Text) | roleBits(QPalette::ButtonText)));
    m_owner->setPalette(palette);
}

void TFont::apply(const std::function<void(QFont &)> &change)
{
    QFont f = m_owner->font();
    change(f);
    // Every attribute is set explicitly: an own font no longer follows the container in anything
    // (Qt would otherwise keep inheriting the attributes that were not written).
    f.setFamily(f.family());
    if (f.pixelSize() > 0)
        f.setPixelSize(f.pixelSize());
    else
        f.setPointSizeF(f.pointSizeF());
    f.setWeight(f.weight());
    f.setItalic(f.italic());
    f.setUnderline(f.underline());
    f.setStrikeOut(f.strikeOut());
    // A font change is sent to the widget and every child: made only when the font or what it
    // inherits changes, so the attributes of one font read one after the other cost one change.
    const QFont &current = m_owner->font();
    if (m_owner->testAttribute(Qt::WA_SetFont) && current == f && current.resolveMask() == f.resolveMask())
        return;
    m_owner->setFont(f);
}

// --- TBitmap -----------------------------------------------------------------------------------

TBitmap::TBitmap(QObject *parent)
    : QObject(parent)
{
}

// Screens carry the same few glyphs in every instance: each set of bytes is decoded once, and
// its transparent look made once, for the whole process.
struct DecodedImage
{
    QByteArray file;
    QImage image;
    QImage transparent;
};

namespace {

QHash<QByteArray, std::shared_ptr<DecodedImage>> &decodedImages()
{
    static QHash<QByteArray, std::shared_ptr<DecodedImage>> cache;
    return cache;
}

std::shared_ptr<DecodedImage> decodedImage(const QByteArray &data, const QByteArray &file, const QImage &image)
{
    auto &cache = decodedImages();
    // Bounded: a program that loads pictures without end keeps only the latest ones.
    constexpr qsizetype MaxImages = 256;
    if (cache.size() >= MaxImages)
        cache.clear();
    auto decoded = std::make_shared<DecodedImage>(DecodedImage { file, image, QImage() });
    cache.insert(data, decoded);
    return decoded;
}

} // namespace

void TBitmap::SetData(const QByteArray &data)
{
    if (const auto known = decodedImages().constFind(data); known != decodedImages().cend()) {
        m_decoded = *known;
        m_data = m_decoded->file;
        m_image = m_decoded->image;
        Q_EMIT changed();
        return;
    }
    m_decoded.reset();
    if (data.isEmpty()) {
        m_data.clear();
        m_image = QImage();
        Q_EMIT changed();
        return;
    }
    QByteArray file = data;
    // A picture's data names its graphic class first (a length byte, then the name).
    if (file.size() > 1 && quint8(file[0]) > 0 && quint8(file[0]) < 64 && file.size() > quint8(file[0]) + 1
        && file[1] == 'T')
        file = file.mid(1 + quint8(file[0]));
    // Older definitions put the length of the file, four bytes little-endian, before its bytes.
    if (file.size() > 6 && !file.startsWith("BM") && !file.startsWith("\x89PNG")) {
        const quint32 length = qFromLittleEndian<quint32>(file.constData());
        if (length == quint32(file.size() - 4))
            file = file.mid(4);
    }
    QByteArray format;
    if (file.startsWith("BM"))
        format = "bmp";
    else if (file.startsWith("\x89PNG\r\n\x1a\n"))
        format = "png";
    else
        throw EReadError(tr("The image data is neither a BMP nor a PNG file."));
    if (format == "bmp" && file.size() >= 34) {
        // Qt reads a cut-off BMP without complaint; its header tells how many bytes it needs.
        const char *header = file.constData();
        const quint32 offset = qFromLittleEndian<quint32>(header + 10);
        const quint32 headerSize = qFromLittleEndian<quint32>(header + 14);
        if (headerSize >= 40) {
            const qint64 width = qFromLittleEndian<qint32>(header + 18);
            const qint64 height = std::abs(qint64(qFromLittleEndian<qint32>(header + 22)));
            const quint32 bits = qFromLittleEndian<quint16>(header + 28);
            const quint32 compression = qFromLittleEndian<quint32>(header + 30);
            // Width and depth come from 32 and 16 bits, so a row fits; rows times height need not:
            // the product saturates instead of wrapping round to a size the data seems to have.
            const qint64 rowBytes = ((width * bits + 31) / 32) * 4;
            if ((compression == 0 || compression == 3) && rowBytes > 0) {
                constexpr qint64 most = std::numeric_limits<qint64>::max();
                const qint64 pixelBytes = height > most / rowBytes ? most : rowBytes * height;
                const qint64 needed = pixelBytes > most - qint64(offset) ? most : qint64(offset) + pixelBytes;
                if (file.size() < needed)
                    throw EReadError(
                        tr("The BMP image data is incomplete: %1 bytes of %2.").arg(file.size()).arg(needed));
            }
        }
    }
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    QImage image = reader.read();
    if (image.isNull())
        throw EReadError(tr("The image data cannot be read: %1.").arg(reader.errorString()));
    m_data = file;
    m_image = std::move(image);
    m_decoded = decodedImage(data, m_data, m_image);
    Q_EMIT changed();
}

QImage TBitmap::TransparentImage() const
{
    if (m_image.isNull())
        return m_image;
    if (m_decoded) {
        if (m_decoded->transparent.isNull())
            m_decoded->transparent = transparentCopy(m_image);
        return m_decoded->transparent;
    }
    return transparentCopy(m_image);
}

QImage TBitmap::transparentCopy(const QImage &source)
{
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == key)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return image;
}

// --- Registration ------------------------------------------------------------------------------

void registerFontSubstitutes()
{
    // The platform's screen fonts are not installed here; a plain sans face of similar metrics
    // stands in for them.
    const QStringList sans
        = { QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans") };
    for (const char *name : { "MS Sans Serif", "Tahoma", "MS Shell Dlg", "MS Shell Dlg 2", "Microsoft Sans Serif" })
        QFont::insertSubstitutions(QString::fromLatin1(name), sans);
    QFont::insertSubstitutions(
        QStringLiteral("Courier New"), { QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono") });
    QFont::insertSubstitutions(
        QStringLiteral("Times New Roman"), { QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif") });
}

void registerGraphicsIdents()
{
    IdentTable::add("TColor",
        {
            { QStringLiteral("clBlack"), clBlack },
            { QStringLiteral("clMaroon"), clMaroon },
            { QStringLiteral("clGreen"), clGreen },
            { QStringLiteral("clOlive"), 0x008080 },
            { QStringLiteral("clNavy"), clNavy },
            { QStringLiteral("clPurple"), 0x800080 },
            { QStringLiteral("clTeal"), 0x808000 },
            { QStringLiteral("clGray"), clGray },
            { QStringLiteral("clSilver"), clSilver },
            { QStringLiteral("clRed"), clRed },
            { QStringLiteral("clLime"), 0x00FF00 },
            { QStringLiteral("clYellow"), 0x00FFFF },
            { QStringLiteral("clBlue"), clBlue },
            { QStringLiteral("clFuchsia"), 0xFF00FF },
            { QStringLiteral("clAqua"), 0xFFFF00 },
            { QStringLiteral("clWhite"), clWhite },
            { QStringLiteral("clScrollBar"), clSystemColor | 0 },
            { QStringLiteral("clBackground"), clSystemColor | 1 },
            { QStringLiteral("clActiveCaption"), clSystemColor | 2 },
            { QStringLiteral("clInactiveCaption"), clSystemColor | 3 },
            { QStringLiteral("clMenu"), clSystemColor | 4 },
            { QStringLiteral("clWindow"), clWindow },
            { QStringLiteral("clWindowFrame"), clSystemColor | 6 },
            { QStringLiteral("clMenuText"), clSystemColor | 7 },
            { QStringLiteral("clWindowText"), clWindowText },
            { QStringLiteral("clCaptionText"), clSystemColor | 9 },
            { QStringLiteral("clActiveBorder"), clSystemColor | 10 },
            { QStringLiteral("clInactiveBorder"), clSystemColor | 11 },
            { QStringLiteral("clAppWorkSpace"), clSystemColor | 12 },
            { QStringLiteral("clHighlight"), clHighlight },
            { QStringLiteral("clHighlightText"), clHighlightText },
            { QStringLiteral("clBtnFace"), clBtnFace },
            { QStringLiteral("clBtnShadow"), clSystemColor | 16 },
            { QStringLiteral("clGrayText"), clGrayText },
            { QStringLiteral("clBtnText"), clBtnText },
            { QStringLiteral("clInactiveCaptionText"), clSystemColor | 19 },
            { QStringLiteral("clBtnHighlight"), clSystemColor | 20 },
            { QStringLiteral("cl3DDkShadow"), clSystemColor | 21 },
            { QStringLiteral("cl3DLight"), clSystemColor | 22 },
            { QStringLiteral("clInfoText"), clInfoText },
            { QStringLiteral("clInfoBk"), clInfoBk },
            { QStringLiteral("clNone"), clNone },
            { QStringLiteral("clDefault"), 0x20000000 },
        });
    IdentTable::add("TFontCharset",
        {
            { QStringLiteral("ANSI_CHARSET"), ANSI_CHARSET },
            { QStringLiteral("DEFAULT_CHARSET"), DEFAULT_CHARSET },
            { QStringLiteral("SYMBOL_CHARSET"), 2 },
            { QStringLiteral("OEM_CHARSET"), 255 },
        });
    registerFontSubstitutes();
}

} // namespace vcl
