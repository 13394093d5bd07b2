// The worker pool's tasks: a task that waits never holds up the computing ones, nor they it,
// however few threads the pool has.
#include "vcl/kernel/WorkerTasks.h"

#include <QScopeGuard>
#include <QSemaphore>
#include <QThreadPool>
#include <QtTest>
#include <atomic>

class TestWorkers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void waitingTasksTakeThreadsOfTheirOwn();
};

void TestWorkers::waitingTasksTakeThreadsOfTheirOwn()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    const auto restore = qScopeGuard([&] { pool->setMaxThreadCount(threads); });

    QSemaphore computing;
    QSemaphore waiting;
    std::atomic<int> ran { 0 };
    vcl::WorkerTasks tasks;
    // Whatever fails, the tasks are let go before they are waited for.
    const auto letGo = qScopeGuard([&] {
        computing.release(100);
        waiting.release(100);
    });

    // The one thread computes, and stays busy; a task that waits starts beside it all the same.
    tasks.start([&] {
        ++ran;
        computing.acquire();
    });
    QTRY_COMPARE(ran.load(), 1);
    tasks.startWaiting([&] {
        ++ran;
        waiting.acquire();
    });
    QTRY_COMPARE(ran.load(), 2);

    // The computing task ends: while the other task still waits, the next computing task runs.
    computing.release();
    tasks.start([&] { ++ran; });
    QTRY_COMPARE(ran.load(), 3);

    waiting.release();
    tasks.wait();
    QCOMPARE(ran.load(), 3);
}

QTEST_GUILESS_MAIN(TestWorkers)
#include "tst_workers.moc"
