/*
 * Implements the exception types and the guard that keeps handler exceptions out of the event
 * loop. EventGuard::run passes failures to one process-wide handler, which setExceptionHandler
 * replaces.
 */
#include "vcl/kernel/SysUtils.h"

#include <QCoreApplication>
#include <stdexcept>

namespace vcl {

namespace {

EventGuard::ExceptionHandler &exceptionHandler()
{
    static EventGuard::ExceptionHandler handler;
    return handler;
}

} // namespace

// m_utf8 is built from m_message, not from the moved-from parameter, so m_message must stay
// declared first.
Exception::Exception(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toUtf8())
{
}

QString ExceptionMessage(const std::exception &e)
{
    const auto *platform = dynamic_cast<const Exception *>(&e);
    return platform ? platform->Message() : QString::fromUtf8(e.what());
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
        // EAbort is caught ahead of its base std::exception; in the other order, aborts would be
        // reported as errors.
        handler();
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        if (exceptionHandler())
            exceptionHandler()(e);
    } catch (...) {
        if (exceptionHandler())
            exceptionHandler()(Exception(QCoreApplication::translate("vcl::SysUtils", "Unknown error")));
    }
}

void EventGuard::setExceptionHandler(ExceptionHandler handler)
{
    exceptionHandler() = std::move(handler);
}

} // namespace vcl
