#pragma once
// A multicast event of an advert placement. Networks raise their events on a thread of their own, so
// the handler list is locked, and a handler may run, be copied and be destroyed on that thread:
// handlers capture only what is safe to touch there (shared pointers, values) and hand everything
// else to the main thread (see AdMainThreadQueue).
//
// Copies of an event share one handler list: a network keeps a copy to raise it after the placement
// object itself has been dropped.
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace kv::ads {

template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    AdEvent() : impl_(std::make_shared<Impl>()) {}

    int Subscribe(Handler handler) {
        std::lock_guard lock(impl_->mutex);
        int id = impl_->nextId++;
        impl_->handlers.emplace_back(id, std::move(handler));
        return id;
    }
    void Unsubscribe(int id) {
        std::lock_guard lock(impl_->mutex);
        auto& h = impl_->handlers;
        for (auto it = h.begin(); it != h.end(); ++it) {
            if (it->first == id) {
                h.erase(it);
                return;
            }
        }
    }
    void Clear() {
        std::vector<std::pair<int, Handler>> dropped;
        std::lock_guard lock(impl_->mutex);
        dropped.swap(impl_->handlers);
    }
    size_t handlerCount() const {
        std::lock_guard lock(impl_->mutex);
        return impl_->handlers.size();
    }
    // Calls every handler outside the lock, so a handler may subscribe or unsubscribe.
    void Raise(const Args&... args) const {
        std::vector<std::pair<int, Handler>> copy;
        {
            std::lock_guard lock(impl_->mutex);
            copy = impl_->handlers;
        }
        for (auto& [id, handler] : copy)
            if (handler) handler(args...);
    }

private:
    struct Impl {
        mutable std::mutex mutex;
        std::vector<std::pair<int, Handler>> handlers;
        int nextId = 1;
    };
    std::shared_ptr<Impl> impl_;
};

}  // namespace kv::ads
