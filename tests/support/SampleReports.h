#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cstring>

// Copies the demo's report definitions, a folder per report code, into `to`. The test's target
// names the samples' folder in SAMPLE_REPORTS_DIR.
inline void copySampleReports(const QString &to)
{
    const QString from = QStringLiteral(SAMPLE_REPORTS_DIR);
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(source, target);
    }
}
