/*
 * A masked date edit that judges its own content: each text change recolours the text and sets the
 * weekday as tooltip, while refusing a bad date waits for a call to CheckValidDate. Typing,
 * SetDate and the calendar pick all end in the edit's text, the only place the date is kept.
 * Text() hides the bare mask and the other methods read the date through it, so a text without a
 * digit counts as empty for them too.
 */
#include "host/widgets/DateEditPlus.h"

#include "host/utils/Utils.h"
#include "vcl/dialogs/Dialogs.h"
#include "vcl/kernel/SysUtils.h"

#include <QDate>
#include <QResizeEvent>
#include <QToolButton>

namespace host {

namespace {
// The 1 keeps the slashes in the text, so an untouched edit holds blanks and slashes rather than
// an empty string; Text() needs hasDigit for that reason.
const QString dateMask = QStringLiteral("!00/00/0000;1;_");

bool hasDigit(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

QString notADate(const QString &text)
{
    return TDateEditPlus::tr("'%1' is not a valid date.").arg(text);
}
} // namespace

TDateEditPlus::TDateEditPlus(QWidget *parent)
    : vcl::TMaskEdit(parent)
    , m_button(new QToolButton(this))
    , m_weekdays(new vcl::TStrings(this))
    , m_buttonBitmap(new vcl::TBitmap(this))
{
    SetEditMask(dateMask);
    // The focus stays where it was on a click, so opening the calendar does not count as leaving
    // the edit.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setAutoRaise(true);
    m_button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(m_button, &QToolButton::clicked, this, [this] { vcl::EventGuard::run([this] { pickFromCalendar(); }); });
    connect(m_buttonBitmap, &vcl::TBitmap::changed, this, [this] {
        const QImage image = m_buttonBitmap->TransparentImage();
        m_button->setIcon(QIcon(QPixmap::fromImage(image)));
        m_button->setIconSize(image.size());
    });
    connect(this, &QLineEdit::textChanged, this, [this] { updateLook(); });
    setTextMargins(0, 0, 18, 0);
}

QString TDateEditPlus::Text() const
{
    const QString text = vcl::TMaskEdit::Text();
    return hasDigit(text) ? text : QString();
}

void TDateEditPlus::SetValidDateColor(vcl::TColor color)
{
    m_validDateColor = color;
    updateLook();
}

void TDateEditPlus::CheckValidDate()
{
    const QString text = Text();
    if (EmptyString(text)) {
        Clear();
        return;
    }
    const std::optional<vcl::TDateTime> date = vcl::StrToDate(text);
    if (!date) {
        // MensErro ends the action here, so the focus has to move before it.
        SetFocus();
        MensErro(notADate(text), true);
        return;
    }
    // A year typed with two digits shows with the four it was read as.
    if (text != vcl::DateToStr(*date))
        SetDate(*date);
}

vcl::TDateTime TDateEditPlus::GetDate() const
{
    const QString text = Text();
    if (EmptyString(text))
        return 0;
    const std::optional<vcl::TDateTime> date = vcl::StrToDate(text);
    if (!date)
        throw vcl::Exception(notADate(text));
    return *date;
}

void TDateEditPlus::SetDate(vcl::TDateTime date)
{
    SetText(vcl::DateToStr(date));
}

void TDateEditPlus::resizeEvent(QResizeEvent *event)
{
    vcl::TMaskEdit::resizeEvent(event);
    // An edit 22 high gets an 18 by 18 button at width - 20, 2 from the top; the side never goes
    // below 12.
    const int side = std::max(height() - 4, 12);
    m_button->setGeometry(width() - side - 2, (height() - side) / 2, side, side);
}

void TDateEditPlus::updateLook()
{
    const std::optional<vcl::TDateTime> date = vcl::StrToDate(Text());
    QPalette p = palette();
    // Active and inactive only: a disabled date edit keeps the grey of disabled text.
    const QColor text = date ? vcl::toQColor(m_validDateColor) : vcl::toQColor(vcl::clWindowText);
    p.setColor(QPalette::Active, QPalette::Text, text);
    p.setColor(QPalette::Inactive, QPalette::Text, text);
    setPalette(p);
    QString weekday;
    // Qt numbers Monday 1 and Sunday 7, so 15/03/2026, a Sunday, gives 7 % 7 = 0, the first name.
    // A missing name gives an empty hint.
    if (const std::optional<QDate> day = date ? vcl::DateTimeToQDate(*date) : std::nullopt)
        weekday = m_weekdays->Strings().value(day->dayOfWeek() % 7); // Sunday first
    setToolTip(weekday);
}

void TDateEditPlus::pickFromCalendar()
{
    // Read-only does not disable the child button, so a click can still arrive here.
    if (!isEnabled() || isReadOnly())
        return;
    QDate initial;
    if (const auto date = vcl::StrToDate(Text()))
        initial = vcl::DateTimeToQDate(*date).value_or(QDate());
    QDate picked;
    if (!vcl::DialogService::instance().pickDate(initial, picked, mapToGlobal(QPoint(0, height()))))
        return;
    if (const auto day = vcl::QDateToDateTime(picked))
        SetDate(*day);
}

} // namespace host
