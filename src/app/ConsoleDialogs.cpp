#include "ConsoleDialogs.h"

#include <cstdio>

namespace {

void print(const char *label, const QString &text)
{
    std::fprintf(stderr, "backoffice: %s: %s\n", label, qPrintable(text));
    std::fflush(stderr);
}

} // namespace

void ConsoleDialogs::showMessage(vcl::MessageKind kind, const QString &, const QString &text)
{
    switch (kind) {
    case vcl::MessageKind::Error:
        print("error", text);
        break;
    case vcl::MessageKind::Warning:
        print("warning", text);
        break;
    default:
        print("message", text);
        break;
    }
}

bool ConsoleDialogs::confirm(const QString &, const QString &text)
{
    print("question answered no", text);
    return false;
}

bool ConsoleDialogs::inputQuery(const QString &, const QString &prompt, QString &)
{
    print("prompt cancelled", prompt);
    return false;
}

bool ConsoleDialogs::pickRows(const vcl::PickRequest &request, QList<int> &)
{
    print("selection cancelled", request.title);
    return false;
}
