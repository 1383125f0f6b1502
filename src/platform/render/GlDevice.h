#pragma once
// The GL side of the renderer (internal to the render module: the only header here that names GL
// types). Owns the shader programs, the uploaded copies of meshes and textures, the framebuffers
// and a streaming buffer for geometry built each frame (particles, text, UI).
#include <glad/gles2.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/GpuSlot.h"
#include "platform/render/StreamVertex.h"

namespace kv {

class Mesh;
class Texture;
class RenderTexture;

// GL names whose owner (a mesh, a texture) went away; freed at the next frame, with the context
// current. Owners hold it weakly: after the device is gone the names died with its context.
struct GlTrash {
    std::vector<GLuint> buffers, vertexArrays, textures, framebuffers, renderbuffers;
};

class GlMesh final : public GpuResource {
public:
    ~GlMesh() override;
    GLuint vao = 0, vbo = 0, ibo = 0;
    struct Range {
        uint32_t first = 0, count = 0;
    };
    std::vector<Range> submeshes;  // in indices
    GLenum indexType = GL_UNSIGNED_INT;
    size_t indexSize = sizeof(uint32_t);
    // Draws a submesh's triangles (the mesh's vertex array bound).
    void DrawRange(const Range& r) const {
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.count), indexType,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(r.first) * indexSize));
    }
    std::weak_ptr<GlTrash> trash;
};

class GlTexture final : public GpuResource {
public:
    ~GlTexture() override;
    GLuint tex = 0, fbo = 0, depth = 0;
    int width = 0, height = 0;
    int filter = -1, wrap = -1;  // sampler state applied last
    bool mipmapped = false;
    std::weak_ptr<GlTrash> trash;
};

// An offscreen framebuffer: a colour texture (and a depth buffer when asked), or with samples > 0
// multisampled colour and depth buffers that are resolved by blitting into another target.
struct GlTarget {
    GLuint fbo = 0;
    GLuint color = 0;  // the texture; 0 when multisampled
    GLuint colorBuffer = 0, depth = 0;
    int width = 0, height = 0, samples = 0;
    bool hasDepth = true;
    // (Re)creates when the size, samples or depth changed; false (and nothing held) when the driver
    // refuses.
    bool Ensure(int w, int h, int samples, bool depth);
    void Release();
};

struct GlProgram {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> locations;
    GLint Loc(const char* name);
};

// Trail: the drawn colour covers (1 - k) of what is there, k set by SetTrailShare.
enum class BlendMode { Off, Alpha, Additive, Premultiplied, Trail };

class GlDevice {
public:
    explicit GlDevice(bool es);
    ~GlDevice();
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    // Compiles the programs and makes the shared objects; false with a sentence on failure.
    bool Init(std::string* error);
    void BeginFrame();

    // The uploaded mesh (uploaded again when it changed); null for an empty or broken mesh.
    GlMesh* Prepare(const Mesh& mesh);
    // Binds the texture (white when null) to a unit, uploading it when needed.
    void BindTexture(const Texture* t, int unit);
    GlTexture* PrepareRenderTexture(RenderTexture& rt);

    // Draws triangles from vertices built this frame with the program in use.
    void DrawStream(const std::vector<StreamVertex>& vertices, const std::vector<uint32_t>& indices,
                    size_t firstIndex, size_t indexCount);
    void UploadStream(const std::vector<StreamVertex>& vertices, const std::vector<uint32_t>& indices);
    void DrawUploadedStream(size_t firstIndex, size_t indexCount);
    void DrawFullscreenTriangle();

    void SetBlend(BlendMode m);
    // The share of the old picture that the Trail blend keeps, 0..1.
    void SetTrailShare(float keep);
    void SetDepth(bool test, bool write);
    void SetCull(bool cull);
    void Use(GlProgram& p);

    bool es() const { return es_; }
    uint64_t id() const { return id_; }
    int maxSamples() const { return maxSamples_; }
    // The samples a multisampled buffer asked for `wanted` really gets (drivers round up to the
    // counts they have); 0 for 0.
    int SamplesFor(int wanted);
    const std::shared_ptr<GlTrash>& trash() const { return trash_; }

    GlProgram lit, unlit, shadow, sky, sprite, ui, blit;
    int drawCalls = 0;
    int triangles = 0;

private:
    bool Build(GlProgram& p, const char* vs, const char* fs, const char* name, std::string* error);
    GLuint Compile(GLenum type, const char* body, std::string* log);
    void ApplySampler(GlTexture& t, const Texture& src);
    void EmptyTrash();

    bool es_;
    uint64_t id_;
    int maxSamples_ = 0;
    std::unordered_map<int, int> samplesFor_;
    std::shared_ptr<GlTrash> trash_;
    GLuint emptyVao_ = 0;
    GLuint streamVao_ = 0, streamVbo_ = 0, streamIbo_ = 0;
    size_t streamVboBytes_ = 0, streamIboBytes_ = 0;
    GLuint white_ = 0;
    BlendMode blend_ = BlendMode::Off;
    int depthTest_ = -1, depthWrite_ = -1, cull_ = -1;
    GLuint program_ = 0;
};

}  // namespace kv
