/*
 * Declares three display controls that are a QFrame first and a TControl second, with their
 * settings published as properties. A property write goes through its setter, which stores the
 * value and asks for a repaint, and paintEvent() draws from the stored fields. All three refuse
 * the focus through canFocus(). TImage also owns a bitmap and keeps the image it paints beside it,
 * refreshed when the bitmap reports a change.
 */
#pragma once

#include "vcl/vcl_export.h"
#include "vcl/widgets/Controls.h"
#include "vcl/widgets/StdCtrls.h"

#include <QFrame>

namespace vcl {

// A line or frame drawn in the 3-D look of the platform. It never takes the focus.
class VCL_EXPORT TBevel : public QFrame, public TControl
{
    Q_OBJECT
    VCL_CONTROL
public:
    // The four line shapes draw a pair of adjoining one-pixel lines along one edge and leave the
    // rest of the widget unpainted. bsSpacer draws nothing and only takes up room.
    enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
    // Registers the names with the meta-object, so that a value can be looked up by its name at
    // run time.
    Q_ENUM(TBevelShape)
    enum TBevelStyle { bsLowered, bsRaised };
    Q_ENUM(TBevelStyle)

private:
    Q_PROPERTY(TBevelShape Shape READ Shape WRITE SetShape)
    Q_PROPERTY(TBevelStyle Style READ Style WRITE SetStyle)

public:
    explicit TBevel(QWidget *parent = nullptr);
    TBevelShape Shape() const { return m_shape; }
    void SetShape(TBevelShape shape);
    TBevelStyle Style() const { return m_style; }
    void SetStyle(TBevelStyle style);

protected:
    bool canFocus() const override { return false; }
    void paintEvent(QPaintEvent *event) override;

private:
    TBevelShape m_shape = bsBox;
    TBevelStyle m_style = bsLowered;
};

// A container with a caption and up to two bevels around its edge.
class VCL_EXPORT TPanel : public QFrame, public TControl
{
    Q_OBJECT
    VCL_CONTROL
public:
    // bvSpace takes the room of a bevel without drawing one, while bvNone takes no room at all.
    enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };
    Q_ENUM(TPanelBevel)
    enum TBorderStyle { bsNone, bsSingle };
    Q_ENUM(TBorderStyle)

private:
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(TPanelBevel BevelInner READ BevelInner WRITE SetBevelInner)
    Q_PROPERTY(TPanelBevel BevelOuter READ BevelOuter WRITE SetBevelOuter)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
    Q_PROPERTY(TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(vcl::TAlignmentEnums::TAlignment Alignment READ Alignment WRITE SetAlignment)

public:
    explicit TPanel(QWidget *parent = nullptr);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    TPanelBevel BevelInner() const { return m_bevelInner; }
    void SetBevelInner(TPanelBevel bevel);
    TPanelBevel BevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(TPanelBevel bevel);
    // The thickness of each bevel, not of both together: two bevels of width 3 take 6 pixels from
    // every side.
    int BevelWidth() const { return m_bevelWidth; }
    void SetBevelWidth(int width);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle style);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);

protected:
    // Concerns the panel alone; the controls placed on it answer for themselves.
    bool canFocus() const override { return false; }
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    TPanelBevel m_bevelInner = bvNone;
    TPanelBevel m_bevelOuter = bvRaised;
    TBorderStyle m_borderStyle = bsNone;
    // With these defaults a new panel shows a one-pixel raised edge and a centred caption.
    TAlignment m_alignment = TAlignmentEnums::taCenter;
    int m_bevelWidth = 1;
};

// A picture. `Picture.Data` holds the bytes of a BMP or PNG file.
class VCL_EXPORT TImage : public QFrame, public TControl
{
    Q_OBJECT
    VCL_CONTROL
    Q_PROPERTY(vcl::TBitmap *Picture READ Picture)
    Q_PROPERTY(bool Stretch READ Stretch WRITE SetStretch)
    Q_PROPERTY(bool Center READ Center WRITE SetCenter)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
public:
    explicit TImage(QWidget *parent = nullptr);
    ~TImage() override;
    // Stays owned by the control, so callers must not delete it. The property has no WRITE: a
    // picture is changed by changing this object, not by replacing it.
    TBitmap *Picture() const { return m_picture.get(); }
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool stretch);
    bool Center() const { return m_center; }
    void SetCenter(bool center);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool transparent);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool autoSize);

protected:
    bool canFocus() const override { return false; }
    void paintEvent(QPaintEvent *event) override;

private:
    // The one place that writes m_shown. Run it after a change to anything the shown image or the
    // automatic size depends on.
    void pictureChanged();
    // Created in the constructor without a Qt parent and not replaced later, so this pointer is
    // its only owner and Picture() is not null while the control lives.
    std::unique_ptr<TBitmap> m_picture;
    // The image as paintEvent() draws it, kept so that a repaint need not ask the bitmap again;
    // null while there is no picture.
    QImage m_shown;
    bool m_stretch = false;
    bool m_center = false;
    bool m_transparent = false;
    // Applied when the picture or the transparency changes or the flag is set; a size given
    // afterwards stays until the next such change.
    bool m_autoSize = false;
};

} // namespace vcl
