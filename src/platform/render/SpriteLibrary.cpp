#include "platform/render/SpriteLibrary.h"

#include <algorithm>
#include <unordered_map>

namespace kv {

namespace {
std::unordered_map<std::string, Sprite>& Map() {
    static std::unordered_map<std::string, Sprite> m;
    return m;
}
}  // namespace

void SpriteLibrary::Register(Sprite sprite) {
    std::string key = sprite.name;
    Map()[key] = std::move(sprite);
}

void SpriteLibrary::Register(const std::string& name, std::shared_ptr<Texture2D> texture,
                             const Vector4& border, float pixelsPerUnit) {
    Register(Sprite{name, std::move(texture), border, pixelsPerUnit > 0.0f ? pixelsPerUnit : 1.0f});
}

const Sprite* SpriteLibrary::Find(const std::string& name) {
    auto it = Map().find(name);
    return it == Map().end() || !it->second.texture ? nullptr : &it->second;
}

std::vector<std::string> SpriteLibrary::Names() {
    std::vector<std::string> out;
    for (auto& [k, v] : Map()) out.push_back(k);
    std::sort(out.begin(), out.end());
    return out;
}

void SpriteLibrary::Clear() {
    Map().clear();
}

}  // namespace kv
