#pragma once

#include <QString>
#include <functional>

namespace demo {

struct DemoOptions
{
    qint64 clients = 2000;
    qint64 quotes = 6000;
    int branches = 12;
    quint64 seed = 27300;
    // Drops the demo tables first when the database already holds them.
    bool replace = false;
};

// Called between steps: how far the work is, in percent, and what it is doing.
using DemoProgress = std::function<void(int percent, const QString &step)>;

// Creates the demo schema in the database at `url` (sqlite:PATH creates the file) and fills it
// with data drawn from `options.seed`: the same seed gives the same rows on either engine.
// Raises vcl::EDatabaseError with a message that names the database.
void createDemoDatabase(const QString &url, const DemoOptions &options, const DemoProgress &progress = {});

// The demo schema's statements, in order.
QStringList schemaStatements();

} // namespace demo
