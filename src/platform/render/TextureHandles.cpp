/*
 * Numbers textures through two maps, from handle to weak pointer and from raw address back to
 * handle. Add writes both and Remove must clear both, while Get only tries to lock the weak
 * pointer.
 */
#include "platform/render/TextureHandles.h"

#include <unordered_map>

namespace kv {

namespace {
struct Table {
    std::unordered_map<uint64_t, std::weak_ptr<Texture>> byHandle;
    std::unordered_map<const Texture*, uint64_t> byTexture;
    uint64_t next = 1;
};
Table& T() {
    static Table t;
    return t;
}
}  // namespace

uint64_t TextureHandles::Add(const std::shared_ptr<Texture>& texture) {
    if (!texture) return 0;
    Table& t = T();
    auto it = t.byTexture.find(texture.get());
    if (it != t.byTexture.end()) {
        // A new texture can land at a dead one's address. The lock then fails, and it gets a fresh
        // handle instead of inheriting the old one.
        auto live = t.byHandle[it->second].lock();
        if (live == texture) return it->second;
    }
    uint64_t h = t.next++;
    t.byHandle[h] = texture;
    t.byTexture[texture.get()] = h;
    return h;
}

std::shared_ptr<Texture> TextureHandles::Get(uint64_t handle) {
    auto& m = T().byHandle;
    auto it = m.find(handle);
    return it == m.end() ? nullptr : it->second.lock();
}

void TextureHandles::Remove(uint64_t handle) {
    Table& t = T();
    auto it = t.byHandle.find(handle);
    if (it == t.byHandle.end()) return;
    // Searched by handle, because an expired weak pointer cannot give the address. If the address
    // has since been given a newer handle, that entry stays.
    for (auto b = t.byTexture.begin(); b != t.byTexture.end(); ++b)
        if (b->second == handle) {
            t.byTexture.erase(b);
            break;
        }
    t.byHandle.erase(it);
}

}  // namespace kv
