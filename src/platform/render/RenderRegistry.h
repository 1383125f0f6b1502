#pragma once
// Live drawable components of each kind, registered while they are active and enabled, so the
// renderer never walks the whole scene. Each entry remembers the world it was registered in.
#include <algorithm>
#include <vector>

namespace kv {

class World;

template <class T>
class RenderRegistry {
public:
    struct Entry {
        T* item;
        World* world;
    };
    static void Add(T* item, World* world) {
        auto& l = list();
        for (auto& e : l)
            if (e.item == item) return;
        l.push_back({item, world});
    }
    static void Remove(T* item) {
        auto& l = list();
        auto it = std::find_if(l.begin(), l.end(), [&](const Entry& e) { return e.item == item; });
        if (it == l.end()) return;
        *it = l.back();
        l.pop_back();
    }
    // Items of one world, in registration order disturbed only by removals.
    template <class Fn>
    static void ForEach(World* world, Fn&& fn) {
        for (auto& e : list())
            if (e.world == world) fn(e.item);
    }
    static size_t Count(World* world) {
        size_t n = 0;
        for (auto& e : list()) n += e.world == world;
        return n;
    }

private:
    static std::vector<Entry>& list() {
        static std::vector<Entry> l;
        return l;
    }
};

}  // namespace kv
