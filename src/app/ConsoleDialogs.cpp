/*
 * Turns messages and questions into labelled lines on the standard error, all through one print
 * helper, and returns at once without waiting for input. Progress goes the same way, but through a
 * separate object per task, whose own clock limits how often it prints.
 */
#include "app/ConsoleDialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

void print(const QString &label, const QString &text)
{
    // The qPrintable buffers are temporaries that live until this statement ends, so their
    // pointers must not be kept.
    std::fprintf(stderr, "backoffice: %s: %s\n", qPrintable(label), qPrintable(text));
    std::fflush(stderr);
}

class ConsoleProgress : public vcl::Progress
{
public:
    explicit ConsoleProgress(const QString &title)
        : m_title(title)
    {
        m_clock.start();
    }
    bool update(qint64, const QString &text) override
    {
        const qint64 now = m_clock.elapsed();
        // Updates at 400, 1000, 1700 and 2100 ms print at 1000 and 2100 only.
        if (now >= 1000 && (m_last < 0 || now - m_last >= 1000)) {
            m_last = now;
            print(m_title, text);
        }
        return true;
    }

private:
    QString m_title;
    QElapsedTimer m_clock;
    qint64 m_last = -1;
};

} // namespace

std::unique_ptr<vcl::Progress> ConsoleDialogs::beginProgress(const QString &title)
{
    return std::make_unique<ConsoleProgress>(title);
}

void ConsoleDialogs::showMessage(vcl::MessageKind kind, const QString &, const QString &text)
{
    switch (kind) {
    case vcl::MessageKind::Error:
        print(QCoreApplication::translate("ConsoleDialogs", "error"), text);
        break;
    case vcl::MessageKind::Warning:
        print(QCoreApplication::translate("ConsoleDialogs", "warning"), text);
        break;
    // Kinds without a label of their own are still printed.
    default:
        print(QCoreApplication::translate("ConsoleDialogs", "message"), text);
        break;
    }
}

// The caller's default is ignored: even a question defaulting to Yes returns false.
bool ConsoleDialogs::confirm(const QString &, const QString &text, vcl::DefaultAnswer)
{
    print(QCoreApplication::translate("ConsoleDialogs", "question answered no"), text);
    return false;
}

// The caller's value stays untouched.
bool ConsoleDialogs::inputQuery(const QString &, const QString &prompt, QString &)
{
    print(QCoreApplication::translate("ConsoleDialogs", "text request cancelled"), prompt);
    return false;
}

bool ConsoleDialogs::pickRows(const vcl::PickRequest &request, QList<int> &)
{
    print(QCoreApplication::translate("ConsoleDialogs", "selection cancelled"), request.title);
    return false;
}
