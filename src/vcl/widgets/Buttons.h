#pragma once

#include "vcl/kernel/SysUtils.h"
#include "vcl/vcl_export.h"
#include "vcl/widgets/Controls.h"

#include <QToolButton>

namespace vcl {

// A button with a glyph that never takes the focus: a click on it runs no exit event of the
// control being edited. The glyph bitmap holds NumGlyphs images side by side: the first shows
// while the button is enabled, the second while it is disabled, the third while it is pressed,
// the fourth while it stays down. Buttons of one container with the same GroupIndex (> 0) are
// exclusive: pressing one releases the others; Down tells which is pressed.
class VCL_EXPORT TSpeedButton : public QToolButton, public TControl
{
    Q_OBJECT
    VCL_CONTROL
public:
    enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
    Q_ENUM(TButtonLayout)

private:
    Q_PROPERTY(vcl::TBitmap *Glyph READ Glyph)
    Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)
    Q_PROPERTY(bool AllowAllUp READ AllowAllUp WRITE SetAllowAllUp)
    Q_PROPERTY(TButtonLayout Layout READ Layout WRITE SetLayout)
    Q_PROPERTY(int Spacing MEMBER m_spacing)
    Q_PROPERTY(int Margin MEMBER m_margin)
    Q_PROPERTY(bool Transparent MEMBER m_transparent)

public:
    explicit TSpeedButton(QWidget *parent = nullptr);
    ~TSpeedButton() override;

    TBitmap *Glyph() const { return m_glyph.get(); }
    int NumGlyphs() const { return m_numGlyphs; }
    void SetNumGlyphs(int count);
    bool Flat() const { return autoRaise(); }
    void SetFlat(bool flat) { setAutoRaise(flat); }
    QString Caption() const { return text(); }
    void SetCaption(const QString &caption);
    int GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(int index);
    bool Down() const { return isChecked(); }
    void SetDown(bool down);
    bool AllowAllUp() const { return m_allowAllUp; }
    void SetAllowAllUp(bool allow) { m_allowAllUp = allow; }
    TButtonLayout Layout() const { return m_layout; }
    void SetLayout(TButtonLayout layout);

    // Image `index` of the glyph (0 enabled, 1 disabled, ...), transparent colour applied;
    // a null image when the glyph holds fewer.
    QImage GlyphImage(int index) const;
    // Runs OnClick as a click of the user would; a disabled button does nothing.
    void Click();

    TNotifyEvent OnClick;

protected:
    bool canFocus() const override { return false; }
    void nextCheckState() override;

private:
    void updateGlyph();
    QIcon buildIcon() const;
    void updateStyle();
    void onToggled(bool down);
    std::unique_ptr<TBitmap> m_glyph;
    TButtonLayout m_layout = blGlyphLeft;
    int m_numGlyphs = 1;
    int m_groupIndex = 0;
    int m_spacing = 4;
    int m_margin = -1;
    bool m_allowAllUp = false;
    bool m_transparent = true;
};

} // namespace vcl
