#pragma once

#include "report/report_export.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace report {

class TReportDefinition;

// A reports directory holds a folder per report code, and in it one file per title:
// `<directory>/<code>/<title>.rpt`.

// The titles of the definitions in a code's folder, sorted as Portuguese readers expect.
REPORT_EXPORT QStringList reportTitles(const QString &folder);
// The file of a title; a title that would leave the folder raises EReadError.
REPORT_EXPORT QString reportFile(const QString &folder, const QString &title);
// Reads one title's definition; EReadError names the file and the line of what is wrong.
REPORT_EXPORT std::unique_ptr<TReportDefinition> loadReport(const QString &folder, const QString &title);

struct LoadedReport
{
    QString title;
    std::unique_ptr<TReportDefinition> definition; // null when it could not be read
    QString error; // the file, the line and what is wrong
};

// Every title of the folder, a malformed one with its error beside the others.
REPORT_EXPORT std::vector<LoadedReport> loadReports(const QString &folder);

} // namespace report
