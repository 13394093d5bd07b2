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
        print("erro", text);
        break;
    case vcl::MessageKind::Warning:
        print("aviso", text);
        break;
    default:
        print("mensagem", text);
        break;
    }
}

bool ConsoleDialogs::confirm(const QString &, const QString &text)
{
    print("pergunta respondida com não", text);
    return false;
}

bool ConsoleDialogs::inputQuery(const QString &, const QString &prompt, QString &)
{
    print("pedido de texto cancelado", prompt);
    return false;
}

bool ConsoleDialogs::pickRows(const vcl::PickRequest &request, QList<int> &)
{
    print("seleção cancelada", request.title);
    return false;
}
