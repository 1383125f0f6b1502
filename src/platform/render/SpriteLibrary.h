#pragma once
// The sprites UI images name (Image::sprite, drop-down option images). The art kit registers
// them at start-up; the renderer looks them up each frame.
//
// A sprite can be registered with the function that paints its texture instead of the texture:
// the first look-up paints it, so start-up pays only for the sprites a screen shows. The library
// is safe to use from several threads (a painting runs under its lock, on the thread whose look-up
// asked for it), but a painting must not look sprites up itself.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Sprite.h"

namespace kv {

// Makes a sprite's texture; null leaves the sprite without one (Find then answers null).
using SpritePainting = std::function<std::shared_ptr<Texture2D>()>;

class SpriteLibrary {
public:
    static void Register(Sprite sprite);
    static void Register(const std::string& name, std::shared_ptr<Texture2D> texture,
                         const Vector4& border = {}, float pixelsPerUnit = 1.0f);
    // A sprite painted on its first look-up.
    static void RegisterPainted(const std::string& name, SpritePainting paint, const Vector4& border = {},
                                float pixelsPerUnit = 1.0f);
    // `alias` names the sprite `name` as registered now: the same texture (painted once for both,
    // whichever is looked up first), border and scale. False when there is no sprite `name`.
    static bool RegisterAlias(const std::string& alias, const std::string& name);

    // Null for an unknown name. Paints the sprite if it is not painted yet; the pointer stays good
    // until the name is registered again or the library is cleared.
    static const Sprite* Find(const std::string& name);
    // Whether Find would find the sprite; never paints.
    static bool Contains(const std::string& name);
    // Whether the sprite's texture exists already (false for an unknown name); never paints.
    static bool IsPainted(const std::string& name);
    static std::vector<std::string> Names();
    // The sprites whose textures exist, painted by a look-up or registered with their texture.
    static std::vector<std::string> PaintedNames();
    static void Clear();
};

}  // namespace kv
