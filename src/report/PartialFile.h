#pragma once

#include "report/report_export.h"

#include <QFile>
#include <chrono>

namespace report {

// A file written under a hidden name beside its target, `.<name>.<six letters>.backoffice.part`,
// that takes the target's name only when whole: a failed or stopped write leaves the old file as
// it was. A process killed while writing leaves its partial file behind; opening one removes
// the partial files of that folder that are this program's, the user's, and untouched for
// `staleAfter`, so that a run still writing keeps its own.
class REPORT_EXPORT PartialFile : public QFile
{
public:
    static constexpr std::chrono::seconds staleAfter = std::chrono::hours(1);

    explicit PartialFile(const QString &target);
    // Removes the partial file unless it was committed.
    ~PartialFile() override;

    // Creates the partial file for writing (`mode` must write); false with errorString() set.
    bool open(OpenMode mode) override;
    // The partial file, created and closed, for a writer that opens its file itself (a library);
    // commit() then puts what it wrote in the target's place. Empty when it could not be created.
    QString handOver();
    // Writes what is pending to the disk and puts the file in the target's place.
    bool commit();
    // Stops and removes the partial file; the target stays as it was.
    void cancelWriting();

    // Removes the stale partial files of `folder`, as open() does; returns how many went.
    static int removeStale(const QString &folder, std::chrono::seconds age = staleAfter);

protected:
    qint64 writeData(const char *data, qint64 length) override;

private:
    void fail(int error);
    QString m_target;
};

} // namespace report
