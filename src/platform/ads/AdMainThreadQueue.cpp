/*
 * Collects tasks under a lock and runs them in posting order.
 */
#include "platform/ads/AdMainThreadQueue.h"

namespace kv::ads {

void AdMainThreadQueue::Post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

void AdMainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        // Swapping the list out lets tasks run unlocked, so a task may call Post without
        // deadlocking.
        std::lock_guard lock(mutex_);
        batch.swap(tasks_);
    }
    for (auto& task : batch)
        if (task) task();
}

size_t AdMainThreadQueue::size() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

}  // namespace kv::ads
