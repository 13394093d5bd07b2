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
    // A task that computes shares the pool's threads, one a core. One that mostly waits, on a
    // file or a server, takes a thread beyond them at once, so that it never holds up the others
    // and they never hold it up.
    enum class Kind { Computes, Waits };

    WorkerTasks() = default;
    ~WorkerTasks();
    WorkerTasks(const WorkerTasks &) = delete;
    WorkerTasks &operator=(const WorkerTasks &) = delete;

    // `task` must not throw.
    void start(std::function<void()> task, Kind kind = Kind::Computes);
    // Returns once every task started here has ended.
    void wait();
    bool running() const;

private:
    void ended();

    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    int m_running = 0;
};

} // namespace vcl
