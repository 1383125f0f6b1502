#pragma once
// The sprites UI images name (Image::sprite, drop-down option images). The art kit registers
// them at start-up; the renderer looks them up each frame.
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Sprite.h"

namespace kv {

class SpriteLibrary {
public:
    static void Register(Sprite sprite);
    static void Register(const std::string& name, std::shared_ptr<Texture2D> texture,
                         const Vector4& border = {}, float pixelsPerUnit = 1.0f);
    // Null for an unknown name.
    static const Sprite* Find(const std::string& name);
    static bool Contains(const std::string& name) { return Find(name) != nullptr; }
    static std::vector<std::string> Names();
    static void Clear();
};

}  // namespace kv
