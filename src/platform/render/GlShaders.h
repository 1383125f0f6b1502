#pragma once
// GLSL sources of the renderer, written as GLSL ES 3.00 bodies. The device puts "#version 300 es"
// and the precision lines in front, or "#version 330 core" on a desktop core context.
namespace kv::glsl {

// Vertex attribute locations shared by every program.
inline constexpr int kPosition = 0;
inline constexpr int kNormal = 1;
inline constexpr int kUv = 2;
inline constexpr int kColor = 3;

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kUnlitFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kSpriteVertex;  // world-space quads: particles, 3-D text
extern const char* const kSpriteFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;
extern const char* const kBlitVertex;
extern const char* const kBlitFragment;

}  // namespace kv::glsl
