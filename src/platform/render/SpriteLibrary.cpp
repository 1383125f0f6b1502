/*
 * Keeps one process-wide table of sprites by name, guarded by a mutex. An entry either holds its
 * texture or points to a Pending job that its aliases share. Find runs the job through Resolve and
 * stores the result in the entry, while Contains, IsPainted and the name lists only inspect that
 * state. The mutex is not recursive, which is why a painting may not call back into the library.
 */
#include "platform/render/SpriteLibrary.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace kv {

namespace {

// A texture still to paint, shared by a sprite and its aliases.
struct Pending {
    SpritePainting paint;
    std::shared_ptr<Texture2D> texture;
    bool done = false;
};

struct Entry {
    Sprite sprite;                     // its texture is null until painted
    std::shared_ptr<Pending> pending;  // null once painted, or when registered with its texture
};

struct Library {
    std::mutex mutex;
    std::unordered_map<std::string, Entry> entries;
};

Library& Lib() {
    static Library lib;
    return lib;
}

// Under the lock: gives the entry its texture, painting it if no entry sharing it has yet.
void Resolve(Entry& e) {
    if (!e.pending) return;
    Pending& p = *e.pending;
    if (!p.done) {
        // Set before the call, so a painting that gives null or throws is not run a second time.
        p.done = true;
        p.texture = p.paint ? p.paint() : nullptr;
        // Frees whatever the function captured, even while aliases still hold the job.
        p.paint = nullptr;
    }
    e.sprite.texture = p.texture;
    // Comes last because p refers into the object this may destroy.
    e.pending.reset();
}

bool Painted(const Entry& e) {
    // An alias keeps its pending job after another name has painted it, so a finished job with a
    // texture counts too.
    return e.pending ? e.pending->done && e.pending->texture : e.sprite.texture != nullptr;
}

float Scale(float pixelsPerUnit) {
    // Zero, negative and NaN scales become 1.
    return pixelsPerUnit > 0.0f ? pixelsPerUnit : 1.0f;
}

}  // namespace

void SpriteLibrary::Register(Sprite sprite) {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    // Copied first, because the sprite is moved away in the statement that uses the key.
    std::string key = sprite.name;
    lib.entries[key] = Entry{std::move(sprite), nullptr};
}

void SpriteLibrary::Register(const std::string& name, std::shared_ptr<Texture2D> texture,
                             const Vector4& border, float pixelsPerUnit) {
    Register(Sprite{name, std::move(texture), border, Scale(pixelsPerUnit)});
}

void SpriteLibrary::RegisterPainted(const std::string& name, SpritePainting paint, const Vector4& border,
                                    float pixelsPerUnit) {
    auto pending = std::make_shared<Pending>();
    pending->paint = std::move(paint);
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    lib.entries[name] = Entry{Sprite{name, nullptr, border, Scale(pixelsPerUnit)}, std::move(pending)};
}

bool SpriteLibrary::RegisterAlias(const std::string& alias, const std::string& name) {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    auto it = lib.entries.find(name);
    if (it == lib.entries.end()) return false;
    // Copying the entry shares its Pending, so both names are painted once. Registering `name`
    // again later leaves the alias as it was. The copy is also taken before the insertion below,
    // which may invalidate the iterator.
    Entry copy = it->second;
    copy.sprite.name = alias;
    lib.entries[alias] = std::move(copy);
    return true;
}

const Sprite* SpriteLibrary::Find(const std::string& name) {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    auto it = lib.entries.find(name);
    if (it == lib.entries.end()) return nullptr;
    Resolve(it->second);
    // The pointer outlives the lock because an unordered_map keeps its elements in place when
    // other names are added.
    return it->second.sprite.texture ? &it->second.sprite : nullptr;
}

bool SpriteLibrary::Contains(const std::string& name) {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    auto it = lib.entries.find(name);
    if (it == lib.entries.end()) return false;
    const Entry& e = it->second;
    if (!e.pending) return e.sprite.texture != nullptr;
    // Before painting, having a function is enough, since its result is not known yet.
    return e.pending->done ? e.pending->texture != nullptr : static_cast<bool>(e.pending->paint);
}

bool SpriteLibrary::IsPainted(const std::string& name) {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    auto it = lib.entries.find(name);
    return it != lib.entries.end() && Painted(it->second);
}

std::vector<std::string> SpriteLibrary::Names() {
    Library& lib = Lib();
    std::vector<std::string> out;
    {
        std::lock_guard lock(lib.mutex);
        for (auto& [k, v] : lib.entries) out.push_back(k);
    }
    // The map has no fixed order; sorting gives a stable one, on a local copy after the lock is
    // released.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> SpriteLibrary::PaintedNames() {
    Library& lib = Lib();
    std::vector<std::string> out;
    {
        std::lock_guard lock(lib.mutex);
        for (auto& [k, v] : lib.entries)
            if (Painted(v)) out.push_back(k);
    }
    std::sort(out.begin(), out.end());
    return out;
}

void SpriteLibrary::Clear() {
    Library& lib = Lib();
    std::lock_guard lock(lib.mutex);
    lib.entries.clear();
}

}  // namespace kv
