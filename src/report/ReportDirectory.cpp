#include "report/ReportDirectory.h"

#include "report/ReportDefinition.h"
#include "vcl/kernel/SysUtils.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <algorithm>

namespace report {

QStringList reportTitles(const QString &folder)
{
    QStringList titles;
    const QDir dir(folder);
    for (const QFileInfo &file : dir.entryInfoList({ QStringLiteral("*.rpt") }, QDir::Files))
        titles << file.completeBaseName();
    QCollator collator(QLocale(QLocale::Portuguese, QLocale::Brazil));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::sort(titles.begin(), titles.end(), collator);
    return titles;
}

QString reportFile(const QString &folder, const QString &title)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(QLatin1Char('/')) || trimmed.contains(QLatin1Char('\\'))
        || trimmed.startsWith(QLatin1Char('.')))
        throw vcl::EReadError(QCoreApplication::translate("report::ReportDirectory",
            "'%1' is not a report title: a title may not be empty, start with a dot or hold / or \\.")
                                  .arg(title));
    return QDir(folder).filePath(title + QStringLiteral(".rpt"));
}

std::unique_ptr<TReportDefinition> loadReport(const QString &folder, const QString &title)
{
    return TReportDefinition::fromFile(reportFile(folder, title));
}

std::vector<LoadedReport> loadReports(const QString &folder)
{
    std::vector<LoadedReport> reports;
    for (const QString &title : reportTitles(folder)) {
        LoadedReport loaded;
        loaded.title = title;
        try {
            loaded.definition = loadReport(folder, title);
        } catch (const vcl::Exception &e) {
            loaded.error = e.Message();
        }
        reports.push_back(std::move(loaded));
    }
    return reports;
}

} // namespace report
