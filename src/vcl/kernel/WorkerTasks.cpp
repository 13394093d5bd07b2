#include "vcl/kernel/WorkerTasks.h"

#include <QThreadPool>

namespace vcl {

WorkerTasks::~WorkerTasks()
{
    wait();
}

void WorkerTasks::start(std::function<void()> task, Kind kind)
{
    {
        std::lock_guard lock(m_mutex);
        ++m_running;
    }
    QThreadPool *pool = QThreadPool::globalInstance();
    if (kind == Kind::Computes) {
        pool->start([this, task = std::move(task)] {
            task();
            ended();
        });
        return;
    }
    // A thread reserved starts at once whatever the pool runs; given back while the task waits,
    // it does not count against the threads the computing tasks share.
    pool->reserveThread();
    pool->startOnReservedThread([this, pool, task = std::move(task)] {
        pool->releaseThread();
        task();
        pool->reserveThread();
        ended();
    });
}

void WorkerTasks::ended()
{
    std::lock_guard lock(m_mutex);
    if (--m_running == 0)
        m_idle.notify_all();
}

void WorkerTasks::wait()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_running == 0; });
}

bool WorkerTasks::running() const
{
    std::lock_guard lock(m_mutex);
    return m_running > 0;
}

} // namespace vcl
