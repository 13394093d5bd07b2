#include "vcl/kernel/WorkerTasks.h"

#include <QThreadPool>
#include <limits>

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
    // While it runs, the task does not count against the threads the computing tasks share: the
    // pool is given one thread more for it, which it takes first, being first in the queue when
    // every thread is busy.
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->start(
        [this, pool, task = std::move(task)] {
            task();
            pool->reserveThread();
            ended();
        },
        std::numeric_limits<int>::max());
    pool->releaseThread();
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
