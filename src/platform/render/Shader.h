#pragma once
// The fixed set of shaders the renderer knows, found by name. Common names of the usual engines map
// onto them ("Standard" and "Diffuse" are lit, "Transparent/Diffuse" is the lit transparent one).
#include <string>
#include <string_view>

namespace kv {

class Shader {
public:
    enum class Kind {
        Lit,               // sun, ambient, shadows, fog
        Unlit,             // colour and texture only (with fog)
        Transparent,       // lit, alpha-blended, drawn after the opaque ones far to near
        TransparentUnlit,  // unlit, alpha-blended
        Additive,          // unlit, added onto what is behind (glows, flames)
        Skybox,            // procedural gradient sky (RenderSettings skybox materials)
    };

    // Null for a name no shader answers to.
    static const Shader* Find(std::string_view name);
    static const Shader* Lit();
    static const Shader* Unlit();
    static const Shader* Transparent();
    static const Shader* Additive();
    static const Shader* Skybox();

    const std::string& name() const { return name_; }
    Kind kind() const { return kind_; }
    bool isTransparent() const {
        return kind_ == Kind::Transparent || kind_ == Kind::TransparentUnlit || kind_ == Kind::Additive;
    }
    bool isLit() const { return kind_ == Kind::Lit || kind_ == Kind::Transparent; }
    // Default draw order: 2000 opaque, 3000 transparent (the usual engines' queues).
    int renderQueue() const { return isTransparent() ? 3000 : 2000; }

    Shader(std::string name, Kind kind) : name_(std::move(name)), kind_(kind) {}

private:
    std::string name_;
    Kind kind_;
};

}  // namespace kv
