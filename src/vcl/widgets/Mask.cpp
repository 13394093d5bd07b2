#include "vcl/widgets/Mask.h"

#include "vcl/kernel/SysUtils.h"

#include <QMouseEvent>
#include <QValidator>
#include <algorithm>

namespace vcl {

namespace {

bool isRequired(QChar kind)
{
    return kind == QLatin1Char('L') || kind == QLatin1Char('A') || kind == QLatin1Char('C') || kind == QLatin1Char('0');
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Whether `c` may stand at a position of mask character `kind`. A blank is no character: the
// optional positions of a mask without literals are simply not typed.
bool accepts(QChar kind, QChar c)
{
    switch (kind.toLatin1()) {
    case 'L':
    case 'l':
        return c.isLetter();
    case 'A':
    case 'a':
        return c.isLetterOrNumber();
    case 'C':
    case 'c':
        return c.isPrint();
    case '0':
    case '9':
        return isAsciiDigit(c);
    case '#':
        return isAsciiDigit(c) || c == QLatin1Char('+') || c == QLatin1Char('-');
    default:
        return false;
    }
}

QChar applyCase(QChar c, int caseMode)
{
    if (caseMode > 0)
        return c.toUpper();
    if (caseMode < 0)
        return c.toLower();
    return c;
}

// The platform's mask character as Qt's input mask character.
QChar qtMaskChar(QChar kind)
{
    switch (kind.toLatin1()) {
    case 'L':
        return QLatin1Char('A');
    case 'l':
        return QLatin1Char('a');
    case 'A':
        return QLatin1Char('N');
    case 'a':
        return QLatin1Char('n');
    case 'C':
        return QLatin1Char('X');
    case 'c':
        return QLatin1Char('x');
    case '0':
        return QLatin1Char('9');
    case '9':
        return QLatin1Char('0');
    default:
        return QLatin1Char('#');
    }
}

} // namespace

// Checks a text against a mask without literals, position by position from the left, and
// converts the case of each character as its position asks. Blanks around the text are no
// characters (an unfilled position shows a blank): they go, so that a code pasted with a blank
// before it or a line end after it is taken whole. The length limit is checked after that, here
// and not by Qt's editor, which would cut a pasted text before the blanks are gone.
class MaskValidator : public QValidator
{
public:
    struct Slot
    {
        QChar kind;
        int caseMode;
    };
    MaskValidator(QList<Slot> cells, int limit)
        : m_slots(std::move(cells))
        , m_limit(limit)
    {
        for (qsizetype i = 0; i < m_slots.size(); ++i) {
            if (isRequired(m_slots[i].kind))
                m_required = int(i) + 1;
        }
    }

    State validate(QString &input, int &pos) const override
    {
        qsizetype start = 0;
        qsizetype end = input.size();
        while (start < end && input[start].isSpace())
            ++start;
        while (end > start && input[end - 1].isSpace())
            --end;
        if (start > 0 || end < input.size()) {
            input = input.mid(start, end - start);
            pos = int(std::clamp<qsizetype>(pos - start, 0, input.size()));
        }
        if (input.size() > m_limit)
            return Invalid;
        for (qsizetype i = 0; i < input.size(); ++i) {
            if (!accepts(m_slots[i].kind, input[i]))
                return Invalid;
            input[i] = applyCase(input[i], m_slots[i].caseMode);
        }
        return input.size() >= m_required ? Acceptable : Intermediate;
    }

private:
    QList<Slot> m_slots;
    int m_limit;
    int m_required = 0;
};

TMaskEdit::TMaskEdit(QWidget *parent)
    : TCustomEdit(parent)
{
    applyLimits();
}

TMaskEdit::~TMaskEdit()
{
    setValidator(nullptr);
}

void TMaskEdit::SetEditMask(const QString &mask)
{
    m_editMask = mask;
    parseMask();
    applyLimits();
}

bool TMaskEdit::hasLiterals() const
{
    return std::any_of(m_positions.begin(), m_positions.end(), [](const Position &p) { return p.kind.isNull(); });
}

void TMaskEdit::parseMask()
{
    m_positions.clear();
    m_saveLiterals = true;
    m_blank = QLatin1Char('_');

    // "mask;save;blank": the fields after the mask are optional. A ';' after '\' is a literal.
    qsizetype end = 0;
    while (end < m_editMask.size() && m_editMask[end] != QLatin1Char(';')) {
        if (m_editMask[end] == QLatin1Char('\\'))
            ++end;
        ++end;
    }
    const QString mask = m_editMask.left(end);
    if (end < m_editMask.size()) {
        const QStringList fields = m_editMask.mid(end + 1).split(QLatin1Char(';'));
        m_saveLiterals = fields.value(0).trimmed() != QLatin1String("0");
        if (fields.size() > 1 && !fields[1].isEmpty())
            m_blank = fields[1][0];
    }

    int caseMode = 0;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        Position position;
        switch (c.toLatin1()) {
        case '\\':
            if (++i < mask.size()) {
                position.literal = mask[i];
                m_positions << position;
            }
            continue;
        case '>':
            if (i + 1 < mask.size() && mask[i + 1] == QLatin1Char('<')) {
                caseMode = 0;
                ++i;
            } else {
                caseMode = 1;
            }
            continue;
        case '<':
            if (i + 1 < mask.size() && mask[i + 1] == QLatin1Char('>')) {
                caseMode = 0;
                ++i;
            } else {
                caseMode = -1;
            }
            continue;
        case '!': // leading blanks are a matter of display only
            continue;
        case 'L':
        case 'l':
        case 'A':
        case 'a':
        case 'C':
        case 'c':
        case '0':
        case '9':
        case '#':
            position.kind = c;
            position.caseMode = caseMode;
            break;
        case '_':
            position.literal = QLatin1Char(' ');
            break;
        default:
            position.literal = c;
            break;
        }
        m_positions << position;
    }
}

void TMaskEdit::applyLimits()
{
    const QString text = QLineEdit::text();
    if (m_positions.isEmpty()) {
        setInputMask(QString());
        setValidator(nullptr);
        m_validator.reset();
        TCustomEdit::applyLimits();
    } else if (!hasLiterals()) {
        setInputMask(QString());
        QList<MaskValidator::Slot> cells;
        for (const Position &p : std::as_const(m_positions))
            cells << MaskValidator::Slot { p.kind, p.caseMode };
        auto validator = std::make_unique<MaskValidator>(std::move(cells), validatorLimit());
        setValidator(validator.get());
        m_validator = std::move(validator);
        setMaxLength(32767); // no limit of Qt's own: the validator's holds
    } else {
        setValidator(nullptr);
        m_validator.reset();
        QString qtMask;
        int caseMode = 0;
        static const QString reserved = QStringLiteral("AaNnXx90Dd#HhBb<>!\\[]{};");
        for (const Position &p : std::as_const(m_positions)) {
            if (p.kind.isNull()) {
                if (reserved.contains(p.literal))
                    qtMask += QLatin1Char('\\');
                qtMask += p.literal;
                continue;
            }
            if (p.caseMode != caseMode) {
                qtMask += p.caseMode > 0 ? QLatin1Char('>') : p.caseMode < 0 ? QLatin1Char('<') : QLatin1Char('!');
                caseMode = p.caseMode;
            }
            qtMask += qtMaskChar(p.kind);
        }
        qtMask += QLatin1Char(';');
        qtMask += m_blank;
        setInputMask(qtMask);
    }
    TMaskEdit::SetText(text);
}

QString TMaskEdit::Text() const
{
    if (m_positions.isEmpty() || !hasLiterals())
        return QLineEdit::text();
    const QString shown = displayText();
    QString result;
    for (qsizetype i = 0; i < m_positions.size(); ++i) {
        const Position &p = m_positions[i];
        if (p.kind.isNull()) {
            if (m_saveLiterals)
                result += p.literal;
            continue;
        }
        const QChar c = i < shown.size() ? shown[i] : m_blank;
        result += c == m_blank ? QLatin1Char(' ') : c;
    }
    return result;
}

int TMaskEdit::validatorLimit() const
{
    const int length = int(m_positions.size());
    return MaxLength() > 0 ? std::min(MaxLength(), length) : length;
}

void TMaskEdit::SetText(const QString &text)
{
    if (m_positions.isEmpty()) {
        setText(text);
        return;
    }
    if (!hasLiterals()) {
        // Qt takes a text set by code unchecked: what the mask cannot hold is cut here.
        setText(text.trimmed().left(validatorLimit()));
        return;
    }
    // Lay the text over the mask: a text with its literals (as Text gives it when they are
    // saved) or the bare characters; a space is an unfilled position.
    QString display;
    qsizetype t = 0;
    for (const Position &p : std::as_const(m_positions)) {
        if (p.kind.isNull()) {
            display += p.literal;
            if (t < text.size() && text[t] == p.literal)
                ++t;
            continue;
        }
        if (t < text.size()) {
            const QChar c = text[t++];
            display += (c == QLatin1Char(' ') || !accepts(p.kind, c)) ? m_blank : applyCase(c, p.caseMode);
        } else {
            display += m_blank;
        }
    }
    setText(display);
    // Typing goes on at the first unfilled position, as the platform places the caret.
    const qsizetype blank = display.indexOf(m_blank);
    setCursorPosition(int(blank >= 0 ? blank : display.size()));
}

bool TMaskEdit::nothingTyped() const
{
    const QString shown = displayText();
    for (qsizetype i = 0; i < m_positions.size() && i < shown.size(); ++i) {
        if (!m_positions[i].kind.isNull() && shown[i] != m_blank)
            return false;
    }
    return true;
}

void TMaskEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // An empty edit with literals takes the typing from its start, however the focus came.
    if (hasLiterals() && nothingTyped())
        setCursorPosition(0);
}

void TMaskEdit::entered(Qt::FocusReason reason)
{
    // Blanks and literals alone are nothing to select: typing starts at the first position.
    if (hasLiterals() && nothingTyped()) {
        setCursorPosition(0);
        return;
    }
    TCustomEdit::entered(reason);
}

int TMaskEdit::firstFreePosition() const
{
    // Past the last typed character: a blank before it is a gap the user left on purpose.
    const QString shown = displayText();
    const qsizetype size = std::min(m_positions.size(), shown.size());
    qsizetype end = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (!m_positions[i].kind.isNull() && shown[i] != m_blank)
            end = i + 1;
    }
    for (qsizetype i = end; i < size; ++i) {
        if (!m_positions[i].kind.isNull())
            return int(i);
    }
    return int(end);
}

void TMaskEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    // A click beyond the typed text would leave the caret among the blanks, and typing would start
    // there: it goes to where typing goes on. A click inside the typed text stays where it fell.
    if (event->button() != Qt::LeftButton || (event->modifiers() & Qt::ShiftModifier) || !hasLiterals())
        return;
    const int free = firstFreePosition();
    if (cursorPosition() > free)
        setCursorPosition(free);
}

} // namespace vcl
