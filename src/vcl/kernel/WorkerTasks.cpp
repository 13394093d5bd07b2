#include "vcl/kernel/WorkerTasks.h"

#include <QThreadPool>

namespace vcl {

WorkerTasks::~WorkerTasks()
{
    wait();
}

void WorkerTasks::start(std::function<void()> task)
{
    began();
    QThreadPool::globalInstance()->start([this, task = std::move(task)] {
        task();
        ended();
    });
}

void WorkerTasks::startWaiting(std::function<void()> task)
{
    began();
    // A thread reserved starts at once whatever the pool runs; given back while the task runs,
    // it does not count against the threads the computing tasks share.
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->reserveThread();
    pool->startOnReservedThread([this, pool, task = std::move(task)] {
        pool->releaseThread();
        task();
        pool->reserveThread();
        ended();
    });
}

void WorkerTasks::began()
{
    std::lock_guard lock(m_mutex);
    ++m_running;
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

} // namespace vcl
