#pragma once

#include "vcl/vcl_export.h"

#include <QString>
#include <exception>
#include <functional>

namespace vcl {

// Base of the platform's exceptions. The message is kept as a QString so that it reaches the
// user unchanged; what() gives it in UTF-8 for std::exception callers.
class VCL_EXPORT Exception : public std::exception
{
public:
    explicit Exception(QString message);
    const QString &Message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A silent exception: it ends the current user action without a message.
// The text of any exception: a platform exception's Message, or else what() read as UTF-8.
VCL_EXPORT QString ExceptionMessage(const std::exception &e);

class VCL_EXPORT EAbort : public Exception
{
public:
    EAbort();
};

// A stored definition that cannot be read or applied.
class VCL_EXPORT EReadError : public Exception
{
public:
    using Exception::Exception;
};

// A database that cannot be reached or a statement that fails.
class VCL_EXPORT EDatabaseError : public Exception
{
public:
    using Exception::Exception;
};

[[noreturn]] VCL_EXPORT void Abort();

// Every event handler runs through here: an abort ends the user action quietly, anything else is
// passed to the exception handler and the event loop goes on. Nothing escapes into Qt's event loop.
class VCL_EXPORT EventGuard
{
public:
    static void run(const std::function<void()> &handler);

    // Reports what a handler raised: the application object installs its HandleException while it
    // lives. With none installed, the exception is dropped.
    using ExceptionHandler = std::function<void(const std::exception &)>;
    static void setExceptionHandler(ExceptionHandler handler);
};

// Calls an event handler, if one is set, inside the guard.
template <class Handler, class... Args> void fireEvent(const Handler &handler, Args &&...args)
{
    if (handler)
        EventGuard::run([&] { handler(std::forward<Args>(args)...); });
}

} // namespace vcl
