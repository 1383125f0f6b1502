/*
 * Builds each shader once, as a function-local static, and answers names with pointers to those
 * objects. Find lowercases the asked name and scans a table of aliases, several of which lead to
 * the same instance. The objects live until the program ends, so callers keep plain pointers and
 * never free them.
 */
#include "platform/render/Shader.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace kv {

namespace {

// Function-local statics: other files' static initialisers may ask for a shader.
const Shader* TransparentUnlit() {
    // Has no accessor on the class: only the names "unlit/transparent" and "ui/default" in Find
    // reach it.
    static const Shader s("Unlit/Transparent", Shader::Kind::TransparentUnlit);
    return &s;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // Taken as unsigned char because tolower is undefined for negative values other than EOF.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

}  // namespace

const Shader* Shader::Find(std::string_view name) {
    // Keys must be lower case, since the asked name is lowercased before the compare. Building the
    // table calls the accessors, so the first Find creates every shader listed.
    const std::pair<const char*, const Shader*> kNames[] = {
        {"lit", Shader::Lit()},
        {"standard", Shader::Lit()},
        {"diffuse", Shader::Lit()},
        {"legacy shaders/diffuse", Shader::Lit()},
        {"unlit", Shader::Unlit()},
        {"unlit/texture", Shader::Unlit()},
        {"unlit/color", Shader::Unlit()},
        {"transparent", Shader::Transparent()},
        {"transparent/diffuse", Shader::Transparent()},
        {"legacy shaders/transparent/diffuse", Shader::Transparent()},
        {"unlit/transparent", TransparentUnlit()},
        {"ui/default", TransparentUnlit()},
        {"additive", Shader::Additive()},
        {"particles/additive", Shader::Additive()},
        {"skybox", Shader::Skybox()},
        {"skybox/procedural", Shader::Skybox()},
    };
    std::string key = Lower(name);
    for (auto& [n, s] : kNames)
        if (key == n) return s;
    return nullptr;
}

const Shader* Shader::Lit() {
    static const Shader s("Lit", Kind::Lit);
    return &s;
}
const Shader* Shader::Unlit() {
    static const Shader s("Unlit", Kind::Unlit);
    return &s;
}
const Shader* Shader::Transparent() {
    static const Shader s("Transparent/Diffuse", Kind::Transparent);
    return &s;
}
const Shader* Shader::Additive() {
    static const Shader s("Particles/Additive", Kind::Additive);
    return &s;
}
const Shader* Shader::Skybox() {
    static const Shader s("Skybox/Procedural", Kind::Skybox);
    return &s;
}

}  // namespace kv
