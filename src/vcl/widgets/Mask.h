#pragma once

#include "vcl/kernel/SysUtils.h"
#include "vcl/vcl_export.h"
#include "vcl/widgets/Controls.h"

#include <QLineEdit>
#include <memory>

namespace vcl {

class MaskValidator;

// An edit with the platform's edit mask: "mask;save;blank". Mask characters: L/l letter,
// A/a letter or digit, C/c any character, 0/9 digit, # digit or sign (upper case required,
// lower case optional; for digits 0 required, 9 optional); > upper case, < lower case, <> neither
// from there on; \ makes the next character a literal; _ is a literal blank; ! and other
// characters are literals or ignored as the platform does. `save` 0 leaves literals out of Text;
// `blank` is the character unfilled positions show.
//
// Two mechanisms serve the two kinds of mask. A mask without literals (">aaaa;0; ") is a
// validator over an ordinary edit: the user types and deletes freely, every character is checked
// against its position and its case converted, and nothing pads the text, so Text is exactly
// what was typed. A mask with literals ("!00/00/0000;1;_") is translated into Qt's input mask,
// which keeps the literals in place and shows the blanks. An empty mask accepts anything up to
// MaxLength (0: no limit).
class VCL_EXPORT TMaskEdit : public QLineEdit, public TControl
{
    Q_OBJECT
    VCL_CONTROL
    Q_PROPERTY(QString EditMask READ EditMask WRITE SetEditMask)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool Ctl3D MEMBER m_ctl3D)
    Q_PROPERTY(bool ParentCtl3D MEMBER m_parentCtl3D)
    Q_PROPERTY(bool AutoSelect MEMBER m_autoSelect)
public:
    explicit TMaskEdit(QWidget *parent = nullptr);
    ~TMaskEdit() override;

    QString EditMask() const { return m_editMask; }
    void SetEditMask(const QString &mask);
    // 0: no limit beyond the mask's own length.
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int length);
    // Without literals in the mask: the characters typed. With literals: every position, unfilled
    // ones as spaces, and the literals too when the mask saves them.
    QString Text() const;
    void SetText(const QString &text);
    // What the edit shows, blanks and literals included.
    QString EditText() const { return displayText(); }
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }
    void Clear() { SetText(QString()); }

    TNotifyEvent OnChange;
    TNotifyEvent OnClick;

protected:
    QPalette::ColorRole colorRole() const override { return QPalette::Base; }
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    struct Position
    {
        QChar kind; // the platform's mask character; a null QChar for a literal
        QChar literal; // the character a literal position shows
        int caseMode = 0; // 1 upper, -1 lower, 0 as typed
    };
    void parseMask();
    void applyLimits();
    bool hasLiterals() const;
    // Where typing goes on: the first position to fill after the last typed character.
    int firstFreePosition() const;

    QString m_editMask;
    QList<Position> m_positions;
    std::unique_ptr<MaskValidator> m_validator;
    QChar m_blank = QLatin1Char('_');
    bool m_saveLiterals = true;
    int m_maxLength = 0;
    bool m_ctl3D = true;
    bool m_parentCtl3D = true;
    bool m_autoSelect = true;
};

} // namespace vcl
