#pragma once
// A widget event (a button's onClick, a slider's onValueChanged): an ordered list of listeners.
//
// Listeners are called in the order they were added. Invoke works on a snapshot, so a listener may
// add or remove listeners (the "replace" pattern: RemoveAllListeners, then AddListener) without
// disturbing the call in progress: the change counts from the next Invoke. Copies (Instantiate) keep the
// listeners; a listener that captures Refs by value has them remapped into the copy like any other Ref.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace kv {

using ListenerId = uint64_t;

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(const Args&...)>;

    // Returns an id for RemoveListener; an empty function is ignored and gets id 0.
    ListenerId AddListener(Listener fn) {
        if (!fn) return 0;
        ListenerId id = nextId_++;
        listeners_.push_back({id, std::move(fn)});
        return id;
    }
    // False when no listener has that id.
    bool RemoveListener(ListenerId id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
            if (it->id == id) {
                listeners_.erase(it);
                return true;
            }
        }
        return false;
    }
    void RemoveAllListeners() { listeners_.clear(); }
    // Drops every listener and leaves fn as the only one.
    ListenerId ReplaceListeners(Listener fn) {
        RemoveAllListeners();
        return AddListener(std::move(fn));
    }
    size_t listenerCount() const { return listeners_.size(); }

    void Invoke(const Args&... args) const {
        if (listeners_.empty()) return;
        std::vector<Entry> snapshot = listeners_;
        for (const Entry& e : snapshot) e.fn(args...);
    }

private:
    struct Entry {
        ListenerId id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    ListenerId nextId_ = 1;
};

}  // namespace kv
