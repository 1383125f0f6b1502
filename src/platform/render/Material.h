#pragma once
// What a surface looks like: a shader, its main texture with offset and scale, a colour (its alpha
// is the opacity of the transparent shaders) and named extra properties. Materials are shared
// through shared_ptr, so one change shows on every renderer that uses the material; a renderer's
// material() makes a private copy first (see MeshRenderer).
//
// Properties the shaders read: "_Color", "_MainTex", "_EmissionColor" (added unlit, for lamps and
// brake lights), "_Glossiness" (0..1, the highlight of paint and chrome). The sky shader reads
// "_TopColor", "_HorizonColor", "_BottomColor", "_SunColor", "_CloudColor", "_SunDirection",
// "_SunSize", "_Stars", "_Clouds", "_Exponent".
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector4.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

namespace kv {

class Material {
public:
    Material();
    explicit Material(const Shader* shader);
    // An unknown name logs a warning and falls back to the lit shader.
    explicit Material(std::string_view shaderName);

    std::string name;

    const Shader* shader() const { return shader_; }
    // Null is ignored (with a warning), so a failed Shader::Find never leaves a material unusable.
    void SetShader(const Shader* shader);

    Color color() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    std::shared_ptr<Texture> mainTexture() const { return mainTexture_; }
    void SetMainTexture(std::shared_ptr<Texture> t) { mainTexture_ = std::move(t); }
    Vector2 mainTextureOffset() const { return offset_; }
    void SetMainTextureOffset(const Vector2& o) { offset_ = o; }
    Vector2 mainTextureScale() const { return scale_; }
    void SetMainTextureScale(const Vector2& s) { scale_ = s; }

    void SetColor(std::string_view property, const Color& c);
    Color GetColor(std::string_view property) const;
    void SetFloat(std::string_view property, float v);
    float GetFloat(std::string_view property, float fallback = 0.0f) const;
    void SetVector(std::string_view property, const Vector4& v);
    Vector4 GetVector(std::string_view property) const;
    void SetTexture(std::string_view property, std::shared_ptr<Texture> t);
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    bool HasProperty(std::string_view property) const;

    // Both faces drawn (flags, leaves, thin panels).
    bool doubleSided = false;
    // Draw order; -1 takes the shader's (2000 opaque, 3000 transparent).
    int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shader_->renderQueue(); }
    void SetRenderQueue(int q) { renderQueue_ = q; }

private:
    struct VectorProp {
        std::string name;
        Vector4 value;
    };
    struct FloatProp {
        std::string name;
        float value;
    };
    struct TextureProp {
        std::string name;
        std::shared_ptr<Texture> value;
    };
    const Shader* shader_;
    Color color_ = Color::white;
    std::shared_ptr<Texture> mainTexture_;
    Vector2 offset_ = Vector2::zero;
    Vector2 scale_ = Vector2::one;
    int renderQueue_ = -1;
    std::vector<VectorProp> vectors_;
    std::vector<FloatProp> floats_;
    std::vector<TextureProp> textures_;
};

}  // namespace kv
