/*
 * Stores a material's shader and its named values. Colour and main texture have their own fields,
 * reached by the names "_Color" and "_MainTex"; other names go to one list per value type,
 * searched from the front. Setters overwrite an entry of the same name or append one, so a name
 * occurs at most once in each list.
 */
#include "platform/render/Material.h"

#include "platform/core/Log.h"

namespace kv {

Material::Material() : shader_(Shader::Lit()) {}

Material::Material(const Shader* shader) : shader_(shader ? shader : Shader::Lit()) {}

// The warning is logged before the fallback, and the string_view is copied into a string for it.
Material::Material(std::string_view shaderName) : shader_(Shader::Find(shaderName)) {
    if (shader_) return;
    Log::Warning("Material: there is no shader named \"", std::string(shaderName), "\"; using Lit.");
    shader_ = Shader::Lit();
}

// Keeping the old shader matters because renderQueue() reads through the pointer without a check.
void Material::SetShader(const Shader* shader) {
    if (!shader) {
        Log::Warning("Material ", name, ": a missing shader was set; keeping ", shader_->name(), ".");
        return;
    }
    shader_ = shader;
}

// Colours other than "_Color" share the vector list, so SetColor and GetVector see the same entry.
void Material::SetColor(std::string_view property, const Color& c) {
    if (property == "_Color") {
        color_ = c;
        return;
    }
    SetVector(property, Vector4(c.r, c.g, c.b, c.a));
}

// An unset name gives (0, 0, 0, 0), transparent black rather than white.
Color Material::GetColor(std::string_view property) const {
    if (property == "_Color") return color_;
    Vector4 v = GetVector(property);
    return Color(v.x, v.y, v.z, v.w);
}

void Material::SetFloat(std::string_view property, float v) {
    for (auto& p : floats_)
        if (p.name == property) {
            p.value = v;
            return;
        }
    floats_.push_back({std::string(property), v});
}

float Material::GetFloat(std::string_view property, float fallback) const {
    for (auto& p : floats_)
        if (p.name == property) return p.value;
    return fallback;
}

void Material::SetVector(std::string_view property, const Vector4& v) {
    for (auto& p : vectors_)
        if (p.name == property) {
            p.value = v;
            return;
        }
    vectors_.push_back({std::string(property), v});
}

Vector4 Material::GetVector(std::string_view property) const {
    for (auto& p : vectors_)
        if (p.name == property) return p.value;
    return Vector4(0, 0, 0, 0);
}

// Setting null on a named texture keeps its entry, so HasProperty still reports it.
void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> t) {
    if (property == "_MainTex") {
        mainTexture_ = std::move(t);
        return;
    }
    for (auto& p : textures_)
        if (p.name == property) {
            p.value = std::move(t);
            return;
        }
    textures_.push_back({std::string(property), std::move(t)});
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
    if (property == "_MainTex") return mainTexture_;
    for (auto& p : textures_)
        if (p.name == property) return p.value;
    return nullptr;
}

// The two built-in names report true even when no main texture is set.
bool Material::HasProperty(std::string_view property) const {
    if (property == "_Color" || property == "_MainTex") return true;
    for (auto& p : vectors_)
        if (p.name == property) return true;
    for (auto& p : floats_)
        if (p.name == property) return true;
    for (auto& p : textures_)
        if (p.name == property) return true;
    return false;
}

}  // namespace kv
