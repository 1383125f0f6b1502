#include "platform/ads/AdWorker.h"

#include <algorithm>

namespace kv::ads {

AdWorker::AdWorker() : thread_([this] { Run(); }) {}

AdWorker::~AdWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
    // Jobs left in the queue are destroyed here, on the owner's thread.
}

void AdWorker::Post(double delaySeconds, std::function<void()> job) {
    bool due = false;
    {
        std::lock_guard lock(mutex_);
        jobs_.push({now_ + std::max(0.0, delaySeconds), nextOrder_++, std::move(job)});
        due = NeedsWake();
    }
    if (due) wake_.notify_one();
}

bool AdWorker::AdvanceClock(double seconds) {
    bool due = false, wake = false;
    {
        std::lock_guard lock(mutex_);
        now_ = std::max(now_, seconds);
        due = HasDueJob();
        wake = NeedsWake();
    }
    // Most frames have nothing due: then the worker sleeps on, and no thread switch happens.
    if (wake) wake_.notify_one();
    return due;
}

// Under the lock. One wake per batch of due jobs: frames that come while the worker is on its way
// find it already called.
bool AdWorker::NeedsWake() {
    if (!HasDueJob() || wakePending_) return false;
    wakePending_ = true;
    ++wakes_;
    return true;
}

uint64_t AdWorker::wakeCount() const {
    std::lock_guard lock(mutex_);
    return wakes_;
}

void AdWorker::WaitForDueJobs() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !running_ && !HasDueJob(); });
}

double AdWorker::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

void AdWorker::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stop_ || HasDueJob(); });
        wakePending_ = false;
        if (stop_) return;
        // top() is const, so the job is copied out before it is popped.
        Job job = jobs_.top();
        jobs_.pop();
        running_ = true;
        lock.unlock();
        job.run();
        job.run = nullptr;  // the job's captures die here, on this thread, outside the lock
        lock.lock();
        running_ = false;
        idle_.notify_all();
    }
}

}  // namespace kv::ads
