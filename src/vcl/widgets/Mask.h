#pragma once

#include "vcl/vcl_export.h"
#include "vcl/widgets/StdCtrls.h"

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
// what was typed; blanks around a text typed, pasted or set are dropped, one inside it is
// refused. A mask with literals ("!00/00/0000;1;_") is translated into Qt's input mask,
// which keeps the literals in place and shows the blanks. An empty mask accepts anything up to
// MaxLength (0: no limit).
// MaxLength limits the text beyond the mask's own length (0: no limit).
class VCL_EXPORT TMaskEdit : public TCustomEdit
{
    Q_OBJECT
    Q_PROPERTY(QString EditMask READ EditMask WRITE SetEditMask)
public:
    explicit TMaskEdit(QWidget *parent = nullptr);
    ~TMaskEdit() override;

    QString EditMask() const { return m_editMask; }
    void SetEditMask(const QString &mask);
    // Without literals in the mask: the characters typed. With literals: every position, unfilled
    // ones as spaces, and the literals too when the mask saves them.
    QString Text() const override;
    void SetText(const QString &text) override;
    void Clear() override { SetText(QString()); }
    // What the edit shows, blanks and literals included.
    QString EditText() const { return displayText(); }

protected:
    void applyLimits() override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void entered(Qt::FocusReason reason) override;

private:
    struct Position
    {
        QChar kind; // the platform's mask character; a null QChar for a literal
        QChar literal; // the character a literal position shows
        int caseMode = 0; // 1 upper, -1 lower, 0 as typed
    };
    void parseMask();
    bool hasLiterals() const;
    // Whether every position of a mask with literals still shows its blank.
    bool nothingTyped() const;
    // The most characters a mask without literals takes: its positions, or MaxLength below them.
    int validatorLimit() const;
    // Where typing goes on: the first position to fill after the last typed character.
    int firstFreePosition() const;

    QString m_editMask;
    QList<Position> m_positions;
    std::unique_ptr<MaskValidator> m_validator;
    QChar m_blank = QLatin1Char('_');
    bool m_saveLiterals = true;
};

} // namespace vcl
