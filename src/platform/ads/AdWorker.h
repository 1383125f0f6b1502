#pragma once
// The simulated network's own thread: runs jobs once its clock has reached their due time. The clock
// does not run by itself; the network advances it from the world's real-time clock every frame. The
// thread is woken only when a job falls due, and nobody waits for it: what its jobs raise reaches
// the main thread through the hand-over queue at the start of the next frame.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace kv::ads {

class AdWorker {
public:
    AdWorker();
    ~AdWorker();  // jobs that have not run are dropped
    AdWorker(const AdWorker&) = delete;
    AdWorker& operator=(const AdWorker&) = delete;

    // Runs job on the worker once the clock has advanced delaySeconds past its current value.
    void Post(double delaySeconds, std::function<void()> job);
    // Moves the clock forward (never back) and wakes the worker when a job is due that it has not
    // been woken for yet. True when a job is due.
    bool AdvanceClock(double seconds);
    // Blocks until every job due by the current clock has run (tests and tools; the game never
    // waits for the worker).
    void WaitForDueJobs();
    // Times the worker was woken for a due job (for tests and benchmarks).
    uint64_t wakeCount() const;

    double now() const;  // seconds

private:
    struct Job {
        double due;
        uint64_t order;
        std::function<void()> run;
    };
    struct Later {
        bool operator()(const Job& a, const Job& b) const {
            return a.due != b.due ? a.due > b.due : a.order > b.order;
        }
    };

    void Run();
    bool HasDueJob() const { return !jobs_.empty() && jobs_.top().due <= now_; }
    bool NeedsWake();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::priority_queue<Job, std::vector<Job>, Later> jobs_;
    double now_ = 0.0;  // seconds
    uint64_t nextOrder_ = 0;
    uint64_t wakes_ = 0;
    bool wakePending_ = false;  // notified, and the worker has not woken yet
    bool running_ = false;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace kv::ads
