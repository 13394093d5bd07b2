#pragma once

#include "vcl/vcl_export.h"

#include <condition_variable>
#include <functional>
#include <mutex>

namespace vcl {

// Tasks on the application's one pool of worker threads, waited for together: an owner whose
// tasks refer to it waits for them before it goes.
class VCL_EXPORT WorkerTasks
{
public:
    WorkerTasks() = default;
    ~WorkerTasks();
    WorkerTasks(const WorkerTasks &) = delete;
    WorkerTasks &operator=(const WorkerTasks &) = delete;

    // A task that computes: the computing tasks share the pool's threads, one a core. `task`
    // must not throw.
    void start(std::function<void()> task);
    // A task that mostly waits, on a file or a server: it takes a thread beyond those at once, so
    // that it never holds up the computing tasks and they never hold it up.
    void startWaiting(std::function<void()> task);
    // Returns once every task started here has ended.
    void wait();

private:
    void began();
    void ended();

    std::mutex m_mutex;
    std::condition_variable m_idle;
    int m_running = 0;
};

} // namespace vcl
