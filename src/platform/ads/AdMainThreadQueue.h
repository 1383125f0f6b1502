#pragma once
// Hands advert events from the network's thread to the main thread. Post from any thread; Drain
// runs on the main thread once a frame (AdsSubsystem::BeginFrame).
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

namespace kv::ads {

class AdMainThreadQueue {
public:
    void Post(std::function<void()> task);
    // Runs what was posted before the call; tasks posted meanwhile wait for the next drain.
    void Drain();
    size_t size() const;

    // Wraps a main-thread handler into one that any thread may call: each call posts the handler,
    // with copies of its arguments, to this queue. The wrapper holds only the queue and the handler,
    // so a handler must itself be safe to copy and destroy on another thread.
    template <class... Args>
    static std::function<void(const Args&...)> OnMainThread(
        std::shared_ptr<AdMainThreadQueue> queue,
        std::type_identity_t<std::function<void(const Args&...)>> handler) {
        auto shared = std::make_shared<const std::function<void(const Args&...)>>(std::move(handler));
        return
            [queue, shared](const Args&... args) { queue->Post([shared, args...] { (*shared)(args...); }); };
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

}  // namespace kv::ads
