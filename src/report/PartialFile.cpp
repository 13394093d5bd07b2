/*
 * Writes a file under a temporary name and renames it over the target on commit. The calls are
 * open(), writes and commit(), or handOver(), another writer's work and commit(). A non-empty
 * fileName() means that a partial file may be on disk; it is cleared once that file is renamed or
 * removed, which makes a later cancelWriting() or the destructor do nothing.
 */
#include "report/PartialFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace report {

namespace {

const QLatin1StringView suffix(".backoffice.part");

QString randomLetters()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString text;
    // sizeof counts the closing zero, so the bound is 62 and the index runs from 0 to 61.
    for (int i = 0; i < 6; ++i)
        text += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return text;
}

// The system's words for an error, with the one a user meets most often in words of ours.
QString errorText(int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return QCoreApplication::translate("report::PartialFile", "the disk is full");
    return qt_error_string(error);
}

} // namespace

// Made absolute at once, so a later change of working directory does not move the target.
PartialFile::PartialFile(const QString &target)
    : m_target(QFileInfo(target).absoluteFilePath())
{
}

PartialFile::~PartialFile()
{
    cancelWriting();
}

bool PartialFile::open(OpenMode mode)
{
    const QFileInfo target(m_target);
    removeStale(target.absolutePath());
    // Unbuffered: a write that fails says so at once, with the system's reason.
    mode |= QIODevice::NewOnly | QIODevice::Unbuffered;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The same folder as the target keeps the rename within one file system.
        setFileName(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.')
            + randomLetters() + suffix);
        if (QFile::open(mode)) {
            // A file replaced keeps its permissions; a new one gets the usual ones.
            if (target.exists())
                setPermissions(target.permissions());
            return true;
        }
        const int code = errno;
        // NewOnly refuses a name already taken; other letters may do. Other errors end the loop.
        if (code == EEXIST)
            continue;
        if (code == ENOSPC || code == EDQUOT)
            fail(code);
        break;
    }
    // Nothing was created, so no name is left for cancelWriting() to remove.
    setFileName(QString());
    return false;
}

qint64 PartialFile::writeData(const char *data, qint64 length)
{
    const qint64 written = QFile::writeData(data, length);
    // A short write without an error code is reported as a full disk.
    if (written != length)
        fail(written < 0 ? errno : ENOSPC);
    return written;
}

void PartialFile::fail(int error)
{
    setErrorString(errorText(error));
}

QString PartialFile::handOver()
{
    if (!isOpen() && !open(QIODevice::WriteOnly))
        return QString();
    // Closed but still named: commit() knows a file handed over by that state.
    close();
    return fileName();
}

bool PartialFile::commit()
{
    // A file handed over was written by another: opened again to reach the disk.
    if (!isOpen() && (fileName().isEmpty() || !QFile::open(QIODevice::ReadOnly))) {
        cancelWriting();
        return false;
    }
    if (error() != QFileDevice::NoError) {
        cancelWriting();
        return false;
    }
    // Synced before the rename, or a crash could leave the target's name on contents that never
    // reached the disk. errno is saved because close() may change it.
    const int synced = ::fsync(handle());
    const int syncError = errno;
    close();
    if (synced != 0) {
        fail(syncError);
    } else if (std::rename(QFile::encodeName(fileName()).constData(), QFile::encodeName(m_target).constData())
        != 0) {
        fail(errno);
    } else {
        setFileName(QString());
        return true;
    }
    cancelWriting();
    return false;
}

void PartialFile::cancelWriting()
{
    if (isOpen())
        close();
    if (!fileName().isEmpty()) {
        // Callers read the reason after the removal.
        const QString errorKept = errorString();
        QFile::remove(fileName());
        setFileName(QString());
        setErrorString(errorKept);
    }
}

int PartialFile::removeStale(const QString &folder, std::chrono::seconds age)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\..+\\.[A-Za-z0-9]{6}") + QRegularExpression::escape(suffix) + QLatin1Char('$'));
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-age.count());
    int removed = 0;
    // Hidden is needed, since the names start with a dot.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        // The removal comes last, so it is tried only when the other tests hold. At 12:00 with an
        // age of one hour, a file last written at 10:59 goes and one from 11:30 stays.
        if (pattern.match(entry.fileName()).hasMatch() && entry.ownerId() == ::geteuid()
            && entry.lastModified().toUTC() < before && QFile::remove(entry.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

} // namespace report
