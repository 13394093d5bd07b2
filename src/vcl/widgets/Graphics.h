#pragma once

#include "vcl/vcl_export.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QPalette>
#include <memory>

class QWidget;

namespace vcl {

// A colour as the platform stores it: 0x00BBGGRR, or a system colour (clSystemColor | index).
using TColor = qint32;

constexpr TColor clSystemColor = TColor(0xFF000000);
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;

// The colour a person sees for `color`, system colours taken from the application palette.
VCL_EXPORT QColor toQColor(TColor color);

// How far apart two colours read, as the ratio of their relative luminances (1 to 21).
VCL_EXPORT double contrastRatio(const QColor &a, const QColor &b);
// `palette` with its disabled texts dark (or light) enough to be read at 4.5:1 on the disabled
// backgrounds: a display-only edit on the button face holds text the user reads.
VCL_EXPORT QPalette withReadableDisabledText(QPalette palette);

// Character sets are kept for the definitions' sake; text is Unicode throughout.
using TFontCharset = qint32;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;

// A control's font. Reads come from the widget's current font, so an inherited font reads as
// the parent's; any write makes the font the control's own (ParentFont off).
class VCL_EXPORT TFont : public QObject
{
    Q_OBJECT
public:
    enum TFontStyle { fsBold = 0x1, fsItalic = 0x2, fsUnderline = 0x4, fsStrikeOut = 0x8 };
    Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
    Q_FLAG(TFontStyles)
    enum TFontPitch { fpDefault, fpVariable, fpFixed };
    Q_ENUM(TFontPitch)

private:
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(int Size READ Size WRITE SetSize STORED false)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_CLASSINFO("IdentType:Color", "TColor")
    Q_PROPERTY(TFontStyles Style READ Style WRITE SetStyle)
    Q_PROPERTY(TFontCharset Charset READ Charset WRITE SetCharset)
    Q_CLASSINFO("IdentType:Charset", "TFontCharset")
    Q_PROPERTY(TFontPitch Pitch READ Pitch WRITE SetPitch)

public:
    explicit TFont(QWidget *owner);

    QString Name() const;
    void SetName(const QString &name);
    // Negative: character height in pixels; positive: cell height.
    int Height() const;
    void SetHeight(int height);
    int Size() const;
    void SetSize(int points);
    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    TFontStyles Style() const;
    void SetStyle(TFontStyles style);
    TFontCharset Charset() const { return m_charset; }
    void SetCharset(TFontCharset charset) { m_charset = charset; }
    TFontPitch Pitch() const { return m_pitch; }
    void SetPitch(TFontPitch pitch) { m_pitch = pitch; }

    // Forgets the control's own font: it follows its container again.
    void resetToParent();

private:
    void apply(const std::function<void(QFont &)> &change);
    QWidget *m_owner;
    TColor m_color = clWindowText;
    TFontCharset m_charset = DEFAULT_CHARSET;
    TFontPitch m_pitch = fpDefault;
};

struct DecodedImage;

// A bitmap as stored in a definition: the bytes of an image file (BMP or PNG) in `Data`.
class VCL_EXPORT TBitmap : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QByteArray Data READ Data WRITE SetData)
public:
    explicit TBitmap(QObject *parent = nullptr);
    const QByteArray &Data() const { return m_data; }
    // Refuses bytes that are not an image.
    void SetData(const QByteArray &data);
    const QImage &Image() const { return m_image; }
    bool Empty() const { return m_image.isNull(); }
    // The image with every pixel of its bottom-left pixel's colour made transparent, as the
    // platform draws glyphs and transparent pictures.
    QImage TransparentImage() const;

Q_SIGNALS:
    void changed();

private:
    static QImage transparentCopy(const QImage &image);
    QByteArray m_data;
    QImage m_image;
    // The decoding these bytes share with every other bitmap of the same bytes.
    std::shared_ptr<DecodedImage> m_decoded;
};

// The family a platform font name stands for on this machine.
VCL_EXPORT void registerFontSubstitutes();

} // namespace vcl

Q_DECLARE_OPERATORS_FOR_FLAGS(vcl::TFont::TFontStyles)
