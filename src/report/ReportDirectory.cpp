/*
 * Maps report titles to .rpt files in one folder and lists, reads and writes them. Reading and
 * writing both go through reportFile(), which rejects a title that could lead out of the folder,
 * while fileTitle() turns free text into a name that can be used as one. Nothing is cached, so
 * each call sees the folder as it is at that moment.
 */
#include "report/ReportDirectory.h"

#include "report/PartialFile.h"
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
    // completeBaseName() drops only the last extension: "sales.2024.rpt" gives "sales.2024", to
    // which reportFile() adds .rpt again to reach the same file. A folder that does not exist
    // gives an empty list.
    for (const QFileInfo &file : dir.entryInfoList({ QStringLiteral("*.rpt") }, QDir::Files))
        titles << file.completeBaseName();
    sortTitles(titles);
    return titles;
}

void sortTitles(QStringList &titles)
{
    QCollator collator(QLocale(QLocale::Portuguese, QLocale::Brazil));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Numeric mode puts "Map 2" before "Map 10", where a comparison by character would put it
    // after.
    collator.setNumericMode(true);
    std::sort(titles.begin(), titles.end(), collator);
}

QString fileTitle(const QString &title)
{
    // The characters no common file system takes in a name, and the devices Windows keeps for
    // itself whatever the extension: a folder of reports may be shared with such a machine.
    static const QString refused = QStringLiteral("/\\<>:\"|?*");
    static const QStringList devices = { QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
        QStringLiteral("NUL"), QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
        QStringLiteral("COM4"), QStringLiteral("COM5"), QStringLiteral("COM6"), QStringLiteral("COM7"),
        QStringLiteral("COM8"), QStringLiteral("COM9"), QStringLiteral("LPT1"), QStringLiteral("LPT2"),
        QStringLiteral("LPT3"), QStringLiteral("LPT4"), QStringLiteral("LPT5"), QStringLiteral("LPT6"),
        QStringLiteral("LPT7"), QStringLiteral("LPT8"), QStringLiteral("LPT9") };
    // A name holds at most 255 bytes; the partial file adds its dot, the extension and its own
    // suffix (28 bytes) to the title.
    constexpr qsizetype maxBytes = 200;

    QString name;
    for (const QChar c : title) {
        const QChar::Category category = c.category();
        // Refused characters become underscores before the dots are stripped, so "..\x" first
        // turns into ".._x" and ends as "_x".
        if (refused.contains(c) || category == QChar::Other_Control || category == QChar::Other_Format)
            name += QLatin1Char('_');
        else
            name += c;
    }
    // Leading dots hide a file or climb out of the folder; trailing dots and spaces are dropped by
    // Windows, which would make two titles one file.
    qsizetype first = 0;
    while (first < name.size() && (name.at(first) == u'.' || name.at(first).isSpace()))
        ++first;
    name = name.mid(first);
    while (!name.isEmpty() && (name.back() == u'.' || name.back().isSpace()))
        name.chop(1);
    // The limit counts UTF-8 bytes, not characters, as an accented letter takes two or more.
    // Cutting removes a surrogate pair whole, since half of one is not valid text, and each cut
    // may bare another dot or space at the end, which has to go as well.
    while (name.toUtf8().size() > maxBytes) {
        name.chop(name.back().isLowSurrogate() && name.size() > 1 ? 2 : 1);
        while (!name.isEmpty() && (name.back() == u'.' || name.back().isSpace()))
            name.chop(1);
    }
    // Only the part before the first dot decides, so "con.2024" becomes "_con.2024". The added
    // underscore can bring the name to 201 bytes, still 229 with the 28 of the partial file.
    const QString stem = name.section(QLatin1Char('.'), 0, 0).trimmed();
    if (devices.contains(stem, Qt::CaseInsensitive))
        name.prepend(QLatin1Char('_'));
    return name;
}

void saveReport(const QString &folder, const QString &title, const TReportDefinition &definition)
{
    // The path comes first, so a bad title raises EReadError before any folder is made. The text
    // is also complete before the file is opened.
    const QString path = reportFile(folder, title);
    const QByteArray text = definition.toText().toUtf8();
    PartialFile file(path);
    // The steps run from left to right and stop at the first failure. A short write counts as one,
    // so commit() is reached only when every byte was taken.
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) || file.write(text) != text.size()
        || !file.commit())
        throw vcl::Exception(QCoreApplication::translate("report::ReportDirectory", "%1: cannot be written (%2)")
                                 .arg(QDir::toNativeSeparators(path), file.errorString()));
}

QString reportFile(const QString &folder, const QString &title)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(QLatin1Char('/')) || trimmed.contains(QLatin1Char('\\'))
        || trimmed.startsWith(QLatin1Char('.')))
        throw vcl::EReadError(QCoreApplication::translate("report::ReportDirectory",
            "'%1' is not a report title: a title may not be empty, start with a dot or hold / or \\.")
                                  .arg(title));
    // The check reads a trimmed copy, but the file name keeps the title as given, so a name with a
    // space in front, as reportTitles() lists it, is still found.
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
            // The definition stays null here, and the loop goes on to the next title.
            loaded.error = e.Message();
        }
        reports.push_back(std::move(loaded));
    }
    return reports;
}

} // namespace report
