/*
 * Supplies the GLSL text for the renderer's programs as C strings, each a vertex or fragment body.
 * A vertex string hands its "out" values to a fragment string by name, so both ends of such a pair
 * must change together. The lit and unlit fragments begin with one shared macro holding their
 * inputs, common uniforms and ApplyFog, and adjacent string literals join it to the raw text that
 * follows. The sky and blit vertex stages build their triangle from gl_VertexID alone, while the
 * others read vertex attributes at fixed locations.
 */
#include "platform/render/GlShaders.h"

namespace kv::glsl {

// Moves the vertex to world space once and reuses that point for lighting, the shadow lookup and
// the final projection. Normals take their own matrix and are left unnormalized, since
// interpolation changes their length anyway and the fragment stage normalizes them. Texture
// coordinates are scaled before the offset is added: uv 0.5 with scale 2 and offset 0.25 gives
// 1.25. The shadow matrix must map straight into 0..1, because the fragment stage tests that range
// right after dividing by w.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform mat4 u_viewProj;
uniform mat4 u_shadowMatrix;
uniform vec4 u_texST;  // xy scale, zw offset
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_shadowPos;
void main() {
    vec4 wp = u_model * vec4(a_position, 1.0);
    v_worldPos = wp.xyz;
    v_normal = u_normalMatrix * a_normal;
    v_uv = a_uv * u_texST.xy + u_texST.zw;
    v_color = a_color;
    v_shadowPos = u_shadowMatrix * wp;
    gl_Position = u_viewProj * wp;
}
)";

// Shared lighting: a directional sun with a shadow map, a sky/ground ambient, up to four point
// lights, a soft specular and rim for the glossy paint, and distance fog.
#define KV_LIGHTING_COMMON                                                                         \
    "in vec3 v_worldPos;\n"                                                                        \
    "in vec3 v_normal;\n"                                                                          \
    "in vec2 v_uv;\n"                                                                              \
    "in vec4 v_color;\n"                                                                           \
    "in vec4 v_shadowPos;\n"                                                                       \
    "uniform sampler2D u_mainTex;\n"                                                               \
    "uniform vec4 u_color;\n"                                                                      \
    "uniform vec3 u_emission;\n"                                                                   \
    "uniform vec3 u_cameraPos;\n"                                                                  \
    "uniform vec4 u_fog;\n" /* mode (0 off, 1 linear, 2 exp, 3 exp2), density, start, end */       \
    "uniform vec3 u_fogColor;\n"                                                                   \
    "layout(location = 0) out vec4 o_color;\n"                                                     \
    "vec3 ApplyFog(vec3 c) {\n"                                                                    \
    "    if (u_fog.x < 0.5) return c;\n"                                                           \
    "    float d = length(u_cameraPos - v_worldPos);\n"                                            \
    "    float f;\n"                                                                               \
    "    if (u_fog.x < 1.5) f = clamp((u_fog.w - d) / max(u_fog.w - u_fog.z, 0.001), 0.0, 1.0);\n" \
    "    else if (u_fog.x < 2.5) f = exp(-u_fog.y * d);\n"                                         \
    "    else f = exp(-(u_fog.y * d) * (u_fog.y * d));\n"                                          \
    "    return mix(u_fogColor, c, f);\n"                                                          \
    "}\n"

// Adds ambient, sun and point light, multiplies by the surface colour, then adds highlight, rim
// and emission before fog; alpha stays unfogged. u_lightDir is used as it comes, so it must have
// unit length. Points outside the shadow map count as lit, and strength 0.75 leaves a fully
// shadowed point a quarter of the sun. Point light falls off as a square: at distance 5 of range
// 10, 0.5 * 0.5 gives 0.25. ApplyFog returns the share of surface colour kept: linear fog from 10
// to 50 keeps half at distance 30.
const char* const kLitFragment = KV_LIGHTING_COMMON R"(
uniform float u_gloss;
uniform vec3 u_lightDir;  // towards the light
uniform vec3 u_lightColor;
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
uniform highp sampler2DShadow u_shadowMap;
uniform vec4 u_shadowParams;  // on, strength, texel size, taps
uniform vec4 u_pointPos[4];   // xyz, range (0 = off)
uniform vec3 u_pointColor[4];

float Shadow() {
    if (u_shadowParams.x < 0.5) return 1.0;
    vec3 p = v_shadowPos.xyz / v_shadowPos.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float s;
    if (u_shadowParams.w > 1.5) {
        float t = u_shadowParams.z;
        s = 0.25 * (texture(u_shadowMap, p + vec3(-0.6 * t, -0.6 * t, 0.0)) +
                    texture(u_shadowMap, p + vec3(0.6 * t, -0.6 * t, 0.0)) +
                    texture(u_shadowMap, p + vec3(-0.6 * t, 0.6 * t, 0.0)) +
                    texture(u_shadowMap, p + vec3(0.6 * t, 0.6 * t, 0.0)));
    } else {
        s = texture(u_shadowMap, p);
    }
    return mix(1.0, s, u_shadowParams.y);
}

void main() {
    vec4 albedo = texture(u_mainTex, v_uv) * u_color * v_color;
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(u_cameraPos - v_worldPos);
    float ndl = max(dot(n, u_lightDir), 0.0);
    float sh = ndl > 0.0 ? Shadow() : 1.0;
    vec3 light = mix(u_ambientGround, u_ambientSky, n.y * 0.5 + 0.5) + u_lightColor * (ndl * sh);
    for (int i = 0; i < 4; ++i) {
        if (u_pointPos[i].w <= 0.0) continue;
        vec3 toL = u_pointPos[i].xyz - v_worldPos;
        float d = length(toL);
        float att = clamp(1.0 - d / u_pointPos[i].w, 0.0, 1.0);
        light += u_pointColor[i] * (att * att * max(dot(n, toL / max(d, 0.001)), 0.0));
    }
    vec3 c = albedo.rgb * light;
    vec3 h = normalize(u_lightDir + v);
    float highlight = pow(max(dot(n, h), 0.0), mix(12.0, 140.0, u_gloss)) * u_gloss * sh;
    c += u_lightColor * highlight * 0.7;
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0);
    c += u_ambientSky * rim * (0.08 + 0.25 * u_gloss);
    c += u_emission;
    o_color = vec4(ApplyFog(c), albedo.a);
}
)";

// Uses the same inputs as the lit fragment, so it can follow kLitVertex unchanged. Texture,
// material colour and vertex colour are multiplied, emission is added, and fog comes last, without
// a normal or shadow lookup.
const char* const kUnlitFragment = KV_LIGHTING_COMMON R"(
void main() {
    vec4 albedo = texture(u_mainTex, v_uv) * u_color * v_color;
    o_color = vec4(ApplyFog(albedo.rgb + u_emission), albedo.a);
}
)";

// Needs only positions, because the pass is about depth as seen from the light. The model matrix
// must match the one used in the lit pass, or shadows shift away from their objects.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_model;
uniform mat4 u_lightViewProj;
void main() { gl_Position = u_lightViewProj * (u_model * vec4(a_position, 1.0)); }
)";

// The constant colour carries no information; the depth comes from the rasterizer, as this stage
// does not write gl_FragDepth.
const char* const kShadowFragment = R"(
layout(location = 0) out vec4 o_color;
void main() { o_color = vec4(1.0); }
)";

// Vertex ids 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3), one triangle that covers the whole screen
// without a vertex buffer. With z equal to w the depth lands on the far plane, so a strict "less"
// test against a buffer cleared to 1 would reject it.
const char* const kSkyVertex = R"(
out vec2 v_ndc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Turns the screen point back into a view direction and colours by its height: horizon to top
// above, horizon to bottom below. The matrix must leave out the camera position, or the sky would
// shift as the camera moves. Stars come from a grid over the direction's angles, where a cell
// shows one only if its hash reaches 0.975, and they fade in above the horizon. Clouds project the
// direction onto a plane; adding 0.12 to the height keeps the division finite at the horizon. The
// three noise weights sum to 1.
const char* const kSkyFragment = R"(
in vec2 v_ndc;
uniform mat4 u_invViewProj;  // of the camera's rotation only
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_bottom;
uniform vec3 u_sunDir;
uniform vec3 u_sunColor;
uniform vec4 u_params;  // sun size, stars, clouds, time
uniform vec3 u_cloudColor;
uniform float u_exponent;
layout(location = 0) out vec4 o_color;

float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float Noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), f.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0)), f.x), f.y);
}

void main() {
    vec4 p = u_invViewProj * vec4(v_ndc, 1.0, 1.0);
    vec3 d = normalize(p.xyz / p.w);
    float h = d.y;
    vec3 c = h >= 0.0 ? mix(u_horizon, u_top, pow(clamp(h, 0.0, 1.0), u_exponent))
                      : mix(u_horizon, u_bottom, pow(clamp(-h, 0.0, 1.0), 0.45));
    float s = max(dot(d, normalize(u_sunDir)), 0.0);
    c += u_sunColor * (smoothstep(1.0 - 0.0004 * u_params.x, 1.0 - 0.0001 * u_params.x, s) + pow(s, 12.0) * 0.35);
    if (u_params.y > 0.0 && h > 0.0) {
        vec2 sc = vec2(atan(d.z, d.x) * 90.0, asin(clamp(h, -1.0, 1.0)) * 90.0);
        vec2 cell = floor(sc);
        float r = Hash(cell);
        vec2 f = fract(sc) - 0.5 - (vec2(Hash(cell + 7.0), Hash(cell + 13.0)) - 0.5) * 0.5;
        float star = step(0.975, r) * smoothstep(0.16, 0.0, length(f));
        float twinkle = 0.65 + 0.35 * sin(u_params.w * 2.5 + r * 90.0);
        c += vec3(star * twinkle * u_params.y * smoothstep(0.0, 0.25, h));
    }
    if (u_params.z > 0.0 && h > 0.0) {
        vec2 q = d.xz / (h + 0.12) * 1.6 + vec2(u_params.w * 0.01, 0.0);
        float n = Noise(q) * 0.55 + Noise(q * 2.3) * 0.3 + Noise(q * 5.1) * 0.15;
        float cl = smoothstep(0.5, 0.8, n) * u_params.z * smoothstep(0.0, 0.2, h);
        c = mix(c, u_cloudColor, cl);
    }
    o_color = vec4(c, 1.0);
}
)";

// Positions arrive already in world space, so there is no model matrix, and the same value is
// passed on for the fog distance.
const char* const kSpriteVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_worldPos;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_worldPos = a_position;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

// Nearly transparent pixels are dropped, which also keeps them from writing depth. The fog formula
// repeats ApplyFog and has to stay in step with it. Additive sprites fade to black instead of to
// the fog colour, because adding the fog colour to the picture would brighten it where the sprite
// should vanish.
const char* const kSpriteFragment = R"(
in vec2 v_uv;
in vec4 v_color;
in vec3 v_worldPos;
uniform sampler2D u_mainTex;
uniform vec3 u_cameraPos;
uniform vec4 u_fog;
uniform vec3 u_fogColor;
uniform float u_additive;
layout(location = 0) out vec4 o_color;
void main() {
    vec4 c = texture(u_mainTex, v_uv) * v_color;
    if (c.a < 0.004) discard;
    if (u_fog.x > 0.5) {
        float d = length(u_cameraPos - v_worldPos);
        float f;
        if (u_fog.x < 1.5) f = clamp((u_fog.w - d) / max(u_fog.w - u_fog.z, 0.001), 0.0, 1.0);
        else if (u_fog.x < 2.5) f = exp(-u_fog.y * d);
        else f = exp(-(u_fog.y * d) * (u_fog.y * d));
        c.rgb = u_additive > 0.5 ? c.rgb * f : mix(u_fogColor, c.rgb, f);
    }
    o_color = c;
}
)";

// Ignores the z of the position, so interface elements layer by draw order and not by depth. The
// texture scale and offset are applied in the fragment stage here, unlike in kLitVertex.
const char* const kUiVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_proj;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_proj * vec4(a_position.xy, 0.0, 1.0);
}
)";

// A scale of (1, 1) and an offset of (0, 0) in u_texST leave the coordinates as they were; a zero
// scale would read one texel for the whole element.
const char* const kUiFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_mainTex;
uniform vec4 u_texST;
layout(location = 0) out vec4 o_color;
void main() { o_color = texture(u_mainTex, v_uv * u_texST.xy + u_texST.zw) * v_color; }
)";

// The same single-triangle method as the sky, with texture coordinates (0,0), (2,0) and (0,2). The
// corners beyond 1 lie off screen, so the visible part spans exactly 0..1.
const char* const kBlitVertex = R"(
out vec2 v_uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Writes alpha as 1 whatever the source holds, so leftover alpha from the scene does not reach the
// target.
const char* const kBlitFragment = R"(
in vec2 v_uv;
uniform sampler2D u_tex;
layout(location = 0) out vec4 o_color;
void main() { o_color = vec4(texture(u_tex, v_uv).rgb, 1.0); }
)";

}  // namespace kv::glsl
