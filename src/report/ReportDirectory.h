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
// Sorts titles as reportTitles does: accents and case folded, numbers by value.
REPORT_EXPORT void sortTitles(QStringList &titles);
// The title a user typed made fit to name its file: no separator, control character or character
// another system refuses, no leading dot, no device name, short enough for any file system; empty
// when nothing of it is left.
REPORT_EXPORT QString fileTitle(const QString &title);
// The file of a title; a title that would leave the folder raises EReadError.
REPORT_EXPORT QString reportFile(const QString &folder, const QString &title);
// Reads one title's definition; EReadError names the file and the line of what is wrong.
REPORT_EXPORT std::unique_ptr<TReportDefinition> loadReport(const QString &folder, const QString &title);

// Writes the definition as the title's file, in full or not at all: a failure leaves the file
// that was there as it was and raises Exception with the file and the reason.
REPORT_EXPORT void saveReport(const QString &folder, const QString &title, const TReportDefinition &definition);

struct LoadedReport
{
    QString title;
    std::unique_ptr<TReportDefinition> definition; // null when it could not be read
    QString error; // the file, the line and what is wrong
};

// Every title of the folder, a malformed one with its error beside the others.
REPORT_EXPORT std::vector<LoadedReport> loadReports(const QString &folder);

} // namespace report
