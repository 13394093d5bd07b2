/*
 * Raises exceptions that carry their text and stops them at the edge of an event handler.
 * EventGuard ends an aborted handler silently and passes other failures to Application, or drops
 * them when there is no Application.
 */
#include "SysUtils.h"

#include "Forms.h"

#include <QCoreApplication>

namespace vcl {

Exception::Exception(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toUtf8())
{
}

EAbort::EAbort()
    : Exception(QCoreApplication::translate("vcl::SysUtils", "Operation aborted"))
{
}

void Abort()
{
    throw EAbort();
}

void EventGuard::run(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        if (Application)
            Application->HandleException(e);
    } catch (...) {
        if (Application)
            Application->HandleException(Exception(QCoreApplication::translate("vcl::SysUtils", "Unknown error")));
    }
}

} // namespace vcl
