#pragma once

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// A copy of a package in a folder of its own, optionally with a resource module beside it, so a
// test never puts files beside the built packages that other tests load.
class PackageCopy
{
public:
    PackageCopy(const QString &package, const QString &resourceModule = QString())
    {
        const QFileInfo source(package);
        m_fileName = m_dir.filePath(source.fileName());
        m_ok = m_dir.isValid() && QFile::copy(package, m_fileName);
        if (m_ok && !resourceModule.isEmpty())
            m_ok = QFile::copy(resourceModule, resourceFile());
    }
    bool isValid() const { return m_ok; }
    QString fileName() const { return m_fileName; }
    // Where the loader looks for the package's resource module.
    QString resourceFile() const { return m_dir.filePath(QFileInfo(m_fileName).baseName() + QStringLiteral(".rcc")); }

private:
    QTemporaryDir m_dir;
    QString m_fileName;
    bool m_ok = false;
};
