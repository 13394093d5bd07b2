/*
 * Small text helpers for the screens, and the error message that can end a user action.
 */
#include "host/utils/Utils.h"

#include "vcl/dialogs/Dialogs.h"
#include "vcl/kernel/SysUtils.h"

namespace host {

bool EmptyString(const QString &text)
{
    return text.trimmed().isEmpty();
}

QString Ajusta(const QString &text, int width)
{
    return text.trimmed().rightJustified(width, QLatin1Char('0'));
}

QString Format(const QString &format, const QStringList &args)
{
    QString result;
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == QLatin1Char('%') && i + 1 < format.size() && format[i + 1] == QLatin1Char('s')) {
            // With too few arguments value() gives an empty text: "%s-%s" with only "A" gives
            // "A-".
            result += args.value(next++);
            // Steps over the s; an inserted argument is not scanned again, so a %s inside it
            // stays.
            ++i;
        } else {
            result += format[i];
        }
    }
    return result;
}

void MensErro(const QString &text, bool abort)
{
    // Titled by the screen the user works in.
    vcl::DialogService::instance().showMessage(vcl::MessageKind::Error, QString(), text);
    if (abort)
        vcl::Abort();
}

} // namespace host
