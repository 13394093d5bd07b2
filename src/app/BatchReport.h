#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// `backoffice report`: the quote inquiry screen filled from the command line, without a window,
// and its Print answered with a PDF file or a printer.
struct BatchOptions
{
    QString database;
    std::optional<QString> reports;
    QString title;
    QString pdf;
    // The printer to print to instead of a PDF file.
    QString printer;
    bool list = false;
    // Each filter as given; absent leaves the screen's default.
    std::optional<QString> filial, orcamentoDe, orcamentoAte, eventoDe, eventoAte;
    std::optional<QString> tiposEvento, clientes;
    // The status codes 1 to 8, checked when read.
    std::optional<QList<int>> situacoes;
};

// The exit statuses of a batch run.
namespace batch {
constexpr int Ok = 0;
constexpr int Failed = 1; // the database, a report definition, the package, the PDF file or the memory failed
constexpr int Usage = 2; // the command line is wrong: an option, a title or a value the screen cannot hold
constexpr int Refused = 3; // a check of the screen refused a filter: its message is on stderr
} // namespace batch

// True when the command line asks for the batch mode.
bool isBatchCommand(const QStringList &arguments);
// Reads the batch command line; help and errors are answered here, the result then holds the status.
std::optional<int> readBatchOptions(const QStringList &arguments, BatchOptions &options);
// Runs it, on an application object already made. Returns the exit status.
int runBatch(const BatchOptions &options);
