/*
 * Small helpers to test for blank text, pad with zeros and show an error message.
 */
#include "Utils.h"

#include "Dialogs.h"
#include "Forms.h"
#include "SysUtils.h"

namespace host {

bool EmptyString(const QString &text)
{
    return text.trimmed().isEmpty();
}

QString Ajusta(const QString &text, int width)
{
    // "7" with width 3 gives "007"; longer text is not cut.
    return text.trimmed().rightJustified(width, QLatin1Char('0'));
}

void MensErro(const QString &text, bool abort)
{
    const QString title = vcl::Application ? vcl::Application->Title() : QString();
    vcl::DialogService::instance().showMessage(vcl::MessageKind::Error, title, text);
    if (abort)
        vcl::Abort();
}

} // namespace host
