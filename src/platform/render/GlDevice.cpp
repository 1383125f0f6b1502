/*
 * Keeps GPU copies of meshes and textures in step with their CPU side and wraps the GL state and
 * draw calls the renderer needs. Init must succeed before anything is drawn, and BeginFrame starts
 * each frame by freeing discarded names and resetting the state cache. Prepare and BindTexture
 * compare a copy's device id and version with the source and upload only when they differ.
 * Destroyed copies hand their GL names to the shared trash instead of deleting them, because their
 * owners may die at a moment when no context is current. Everything else that touches GL expects
 * the device's context to be current.
 */
#include "platform/render/GlDevice.h"

#include <algorithm>
#include <cstddef>

#include "platform/core/Log.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"

namespace kv {

namespace {

// Every device takes a fresh number, so a copy uploaded by an earlier device does not match a
// later one and is rebuilt instead of being drawn with dead names.
uint64_t g_nextDeviceId = 1;

// 28 bytes: the normal packed in 10 bits a component (signed, normalised).
struct MeshVertex {
    float px, py, pz;
    uint32_t normal;
    float u, v;
    Color32 color;
};

// Scales each component to -511..511 and keeps its low 10 bits in two's complement: 1 becomes
// 0x1FF and -1 becomes 0x201. X sits in the lowest bits, as GL_INT_2_10_10_10_REV expects, so (0,
// 1, 0) packs to 0x7FC00. The top two bits stay 0.
uint32_t PackNormal(const Vector3& n) {
    auto c = [](float f) {
        int v = static_cast<int>(std::lround(std::clamp(f, -1.0f, 1.0f) * 511.0f));
        return static_cast<uint32_t>(v) & 0x3FFu;
    };
    return c(n.x) | (c(n.y) << 10) | (c(n.z) << 20);
}

// Joins the submeshes' indices in submesh order, the same order in which Prepare counts its
// ranges; the two must agree. It writes to whichever element buffer is bound, so the mesh's vertex
// array and index buffer have to be bound first. The cast narrows silently, so the caller picks an
// Index wide enough for the vertex count.
template <typename Index>
void UploadIndices(const Mesh& mesh) {
    std::vector<Index> indices;
    indices.reserve(static_cast<size_t>(mesh.triangleCount()) * 3);
    for (int s = 0; s < mesh.subMeshCount(); ++s)
        for (uint32_t i : mesh.GetTriangles(s)) indices.push_back(static_cast<Index>(i));
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(Index)),
                 indices.data(), GL_STATIC_DRAW);
}

// GLSL ES gives fragment shaders no default precision for floats or shadow samplers, so it is
// declared here and the same shader bodies can serve both kinds of context.
const char* kEsPrefix =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
    "precision highp sampler2DShadow;\n";
const char* kCorePrefix = "#version 330 core\n";

}  // namespace

// Vertex and index buffers go on one list, since glDeleteBuffers frees both. Names still 0 were
// not created and are left out.
GlMesh::~GlMesh() {
    auto t = trash.lock();
    if (!t) return;
    if (vao) t->vertexArrays.push_back(vao);
    if (vbo) t->buffers.push_back(vbo);
    if (ibo) t->buffers.push_back(ibo);
}

// Only render textures have a framebuffer and perhaps a depth buffer; for plain textures both
// names stay 0 and only the texture is handed over.
GlTexture::~GlTexture() {
    auto t = trash.lock();
    if (!t) return;
    if (tex) t->textures.push_back(tex);
    if (fbo) t->framebuffers.push_back(fbo);
    if (depth) t->renderbuffers.push_back(depth);
}

// A uniform the linker dropped gives -1, which is cached too, so it is looked up only once;
// glUniform calls ignore that location. Nothing here clears the cache, so it holds only while id
// names the same linked program.
GLint GlProgram::Loc(const char* name) {
    auto it = locations.find(name);
    if (it != locations.end()) return it->second;
    GLint l = glGetUniformLocation(id, name);
    locations.emplace(name, l);
    return l;
}

// ---------------------------------------------------------------- targets

bool GlTarget::Ensure(int w, int h, int wantSamples, bool wantDepth) {
    // Clamped before the comparison below, so a request for 0x0 is kept as 1x1 and matches again
    // on the next call instead of recreating the target each time.
    w = std::max(1, w), h = std::max(1, h);
    wantSamples = std::max(0, wantSamples);
    if (fbo && w == width && h == height && wantSamples == samples && wantDepth == hasDepth) return true;
    Release();
    // Stored only after Release, which zeroes the size and sample count.
    width = w, height = h, samples = wantSamples, hasDepth = wantDepth;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    if (samples == 0) {
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // GL's default minifying filter reads mipmaps, and this texture has a single level;
        // without a plain filter it would count as incomplete and could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Clamping keeps linear filtering at the border from mixing in the opposite edge when the
        // picture is scaled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    } else {
        glGenRenderbuffers(1, &colorBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
    }
    if (hasDepth) {
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        // Colour and depth must have the same number of samples, or the framebuffer is incomplete.
        if (samples == 0)
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        else
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // A rebuild ends with framebuffer 0 bound, while the early return above leaves the binding
    // alone; callers must bind the target themselves in either case.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // After a refusal fbo is 0 again, so the next Ensure with the same arguments tries once more
    // rather than reporting success.
    if (!ok) Release();
    return ok;
}

// GlTarget has no destructor, so its owner must call this while the context is current. Clearing
// the names makes a second call harmless.
void GlTarget::Release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteTextures(1, &color);
    GLuint rbs[2] = {colorBuffer, depth};
    for (GLuint rb : rbs)
        if (rb) glDeleteRenderbuffers(1, &rb);
    fbo = color = colorBuffer = depth = 0;
    width = height = samples = 0;
}

// ---------------------------------------------------------------- device

GlDevice::GlDevice(bool es) : es_(es), id_(g_nextDeviceId++), trash_(std::make_shared<GlTrash>()) {}

// Also runs after an Init that stopped halfway, hence the checks for names still 0. The trash is
// emptied first, while its names can still be deleted through the context.
GlDevice::~GlDevice() {
    EmptyTrash();
    for (GlProgram* p : {&lit, &unlit, &shadow, &sky, &sprite, &ui, &blit})
        if (p->id) glDeleteProgram(p->id);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    if (streamVao_) glDeleteVertexArrays(1, &streamVao_);
    if (streamVbo_) glDeleteBuffers(1, &streamVbo_);
    if (streamIbo_) glDeleteBuffers(1, &streamIbo_);
    if (white_) glDeleteTextures(1, &white_);
}

// Returns 0 on failure with the driver's message in log, cut to what the buffer holds. The prefix
// goes in as the first of two source strings because #version must precede all other code; the
// bodies therefore carry no version line.
GLuint GlDevice::Compile(GLenum type, const char* body, std::string* log) {
    GLuint s = glCreateShader(type);
    const char* parts[2] = {es_ ? kEsPrefix : kCorePrefix, body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    char buf[2048] = {};
    glGetShaderInfoLog(s, sizeof(buf) - 1, nullptr, buf);
    *log = buf;
    glDeleteShader(s);
    return 0;
}

// The fragment shader is compiled only if the vertex shader did, so log holds the message of the
// first one that failed.
bool GlDevice::Build(GlProgram& p, const char* vs, const char* fs, const char* name, std::string* error) {
    std::string log;
    GLuint v = Compile(GL_VERTEX_SHADER, vs, &log);
    GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs, &log) : 0;
    if (!v || !f) {
        // Only the vertex shader can exist here: f is 0 whenever this branch is taken.
        if (v) glDeleteShader(v);
        *error = std::string("The ") + name + " shader does not compile on this GPU: " + log;
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    // Deleting an attached shader only marks it; GL keeps it until the program itself goes, so no
    // shader names need to be remembered.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        glGetProgramInfoLog(p.id, sizeof(buf) - 1, nullptr, buf);
        *error = std::string("The ") + name + " shader does not link on this GPU: " + buf;
        // The id of the unlinked program stays in p, and the destructor deletes it.
        return false;
    }
    return true;
}

// Stops at the first program that fails, leaving the earlier ones for the destructor. Call it
// once, since a second call would overwrite the names made by the first.
bool GlDevice::Init(std::string* error) {
    using namespace glsl;
    if (!Build(lit, kLitVertex, kLitFragment, "lit", error)) return false;
    if (!Build(unlit, kLitVertex, kUnlitFragment, "unlit", error)) return false;
    if (!Build(shadow, kShadowVertex, kShadowFragment, "shadow", error)) return false;
    if (!Build(sky, kSkyVertex, kSkyFragment, "sky", error)) return false;
    if (!Build(sprite, kSpriteVertex, kSpriteFragment, "sprite", error)) return false;
    if (!Build(ui, kUiVertex, kUiFragment, "UI", error)) return false;
    if (!Build(blit, kBlitVertex, kBlitFragment, "copy", error)) return false;
    // Samplers keep fixed units: 0 main texture, 1 shadow map.
    for (GlProgram* p : {&lit, &unlit, &sprite, &ui}) {
        // glUniform1i writes to the program in use, so each program has to be made current before
        // its sampler is set. The value stays with the program, so it need not be set again per
        // draw.
        Use(*p);
        glUniform1i(p->Loc("u_mainTex"), 0);
    }
    Use(lit);
    glUniform1i(lit.Loc("u_shadowMap"), 1);
    Use(blit);
    glUniform1i(blit.Loc("u_tex"), 0);

    // The core profile refuses to draw without a vertex array bound, even when no attribute is
    // read; this one serves DrawFullscreenTriangle.
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &streamVao_);
    glGenBuffers(1, &streamVbo_);
    glGenBuffers(1, &streamIbo_);
    // The vertex array records the index buffer binding and, for each attribute, the vertex buffer
    // bound when its pointer is set. Both buffers must therefore be bound after it and before the
    // pointers.
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIbo_);
    glEnableVertexAttribArray(glsl::kPosition);
    glVertexAttribPointer(glsl::kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(StreamVertex),
                          (void*)offsetof(StreamVertex, x));
    glEnableVertexAttribArray(glsl::kUv);
    glVertexAttribPointer(glsl::kUv, 2, GL_FLOAT, GL_FALSE, sizeof(StreamVertex),
                          (void*)offsetof(StreamVertex, u));
    glEnableVertexAttribArray(glsl::kColor);
    glVertexAttribPointer(glsl::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(StreamVertex),
                          (void*)offsetof(StreamVertex, color));
    // Streamed vertices carry no normal, so a shader that reads one gets this constant, pointing
    // up. It is context state rather than part of the vertex array, and applies wherever the
    // normal array is disabled.
    glVertexAttrib3f(glsl::kNormal, 0.0f, 1.0f, 0.0f);
    glBindVertexArray(0);

    // One opaque white pixel stands in for a missing texture, so sampling it gives 1 in every
    // channel.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glFrontFace(GL_CW);  // clockwise front faces, as the meshes are built
    glCullFace(GL_BACK);
    // Fragments at exactly the stored depth pass, so geometry drawn again at the same depth is not
    // rejected.
    glDepthFunc(GL_LEQUAL);
    // Drains errors left from setup, so that a later glGetError does not report them as its own.
    while (glGetError() != GL_NO_ERROR) {
    }
    return true;
}

// Allocates a 1x1 renderbuffer and asks GL how many samples it really got: a request for 3 may
// come back as 4. The answer is remembered per clamped request, so each count is probed once. If
// the driver reports nothing, the request itself is used. Before Init the maximum is 0, and so is
// every answer.
int GlDevice::SamplesFor(int wanted) {
    wanted = std::clamp(wanted, 0, maxSamples_);
    if (wanted == 0) return 0;
    auto it = samplesFor_.find(wanted);
    if (it != samplesFor_.end()) return it->second;
    GLuint rb = 0;
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, wanted, GL_RGBA8, 1, 1);
    GLint got = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &got);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glDeleteRenderbuffers(1, &rb);
    int samples = got > 0 ? static_cast<int>(got) : wanted;
    samplesFor_.emplace(wanted, samples);
    return samples;
}

// Frees what destroyed meshes and textures left behind; the context must be current.
void GlDevice::EmptyTrash() {
    GlTrash& t = *trash_;
    if (!t.buffers.empty()) glDeleteBuffers(static_cast<GLsizei>(t.buffers.size()), t.buffers.data());
    if (!t.vertexArrays.empty())
        glDeleteVertexArrays(static_cast<GLsizei>(t.vertexArrays.size()), t.vertexArrays.data());
    if (!t.textures.empty()) glDeleteTextures(static_cast<GLsizei>(t.textures.size()), t.textures.data());
    if (!t.framebuffers.empty())
        glDeleteFramebuffers(static_cast<GLsizei>(t.framebuffers.size()), t.framebuffers.data());
    if (!t.renderbuffers.empty())
        glDeleteRenderbuffers(static_cast<GLsizei>(t.renderbuffers.size()), t.renderbuffers.data());
    // Empties the lists so no name is deleted twice, but keeps the same shared object, to which
    // the living meshes and textures hold weak pointers.
    t = GlTrash();
}

void GlDevice::BeginFrame() {
    EmptyTrash();
    drawCalls = 0;
    triangles = 0;
    // Other code (or a test) may have touched the state: forget the cache.
    blend_ = BlendMode::Off;
    // BlendMode has no value for unknown, so blending is really switched off here to make GL agree
    // with the cache.
    glDisable(GL_BLEND);
    // With -1 neither true nor false matches, and with program 0 no linked program does, so the
    // first setting of each is sent to GL.
    depthTest_ = depthWrite_ = cull_ = -1;
    program_ = 0;
}

// ---------------------------------------------------------------- state

void GlDevice::SetBlend(BlendMode m) {
    if (m == blend_) return;
    blend_ = m;
    if (m == BlendMode::Off) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    switch (m) {
        case BlendMode::Alpha:
            // Alpha has its own source factor so coverage adds up properly: drawing alpha 0.5 over
            // an opaque pixel gives 0.5 + 1 * 0.5 = 1, where the colour factors would leave 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            // The destination's alpha is kept as it is; only the colour is brightened.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
        case BlendMode::Premultiplied:
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Trail:
            // The constant alpha is the share set by SetTrailShare. At 0.9 the new picture counts
            // for a tenth and the old one for nine tenths, whatever alpha the shader writes.
            glBlendFunc(GL_ONE_MINUS_CONSTANT_ALPHA, GL_CONSTANT_ALPHA);
            break;
        case BlendMode::Off:
            break;
    }
}

void GlDevice::SetTrailShare(float keep) {
    // The blend colour is separate from the blend mode and is not cached, so it may be set before
    // or after SetBlend, as long as it precedes the draw.
    glBlendColor(0.0f, 0.0f, 0.0f, std::clamp(keep, 0.0f, 1.0f));
}

// The cached states are -1 while unknown (at the start of a frame), so the first call always
// reaches GL.
void GlDevice::SetDepth(bool test, bool write) {
    if (depthTest_ != static_cast<int>(test)) {
        depthTest_ = test;
        test ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    }
    // The depth mask also governs glClear, so writing must be on before a depth buffer is cleared.
    // With the test off GL writes no depth at all, whatever this is set to.
    if (depthWrite_ != static_cast<int>(write)) {
        depthWrite_ = write;
        glDepthMask(write ? GL_TRUE : GL_FALSE);
    }
}

void GlDevice::SetCull(bool cull) {
    if (cull_ == static_cast<int>(cull)) return;
    cull_ = cull;
    cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
}

// Skips the call when the program is already current. A glUseProgram made elsewhere during the
// frame would leave this cache wrong until the next BeginFrame.
void GlDevice::Use(GlProgram& p) {
    if (program_ == p.id) return;
    program_ = p.id;
    glUseProgram(p.id);
}

// ---------------------------------------------------------------- meshes

GlMesh* GlDevice::Prepare(const Mesh& mesh) {
    // The slot holds the base type, so the cast yields null for a copy that is not a GlMesh, and
    // the mesh is then uploaded afresh.
    auto* gm = dynamic_cast<GlMesh*>(mesh.gpu.get());
    if (gm && gm->backendId == id_ && gm->uploadedVersion == mesh.version())
        return gm->submeshes.empty() ? nullptr : gm;
    // New names are made only when this device has no copy yet; a mesh that merely changed keeps
    // its buffers and has their contents replaced.
    if (!gm || gm->backendId != id_) {
        auto fresh = std::make_unique<GlMesh>();
        fresh->backendId = id_;
        fresh->trash = trash_;
        glGenVertexArrays(1, &fresh->vao);
        glGenBuffers(1, &fresh->vbo);
        glGenBuffers(1, &fresh->ibo);
        gm = fresh.get();
        mesh.gpu.reset(std::move(fresh));
    }
    // Recorded before the checks below, with the ranges cleared. An empty or invalid mesh thus
    // returns null from the early test on later calls, and the warning appears once per version
    // instead of every frame.
    gm->uploadedVersion = mesh.version();
    gm->submeshes.clear();
    if (mesh.vertexCount() == 0 || mesh.triangleCount() == 0) return nullptr;
    if (!mesh.IsValid()) {
        Log::Warning("Mesh \"", mesh.name,
                     "\" has indices or attributes that do not match its vertices; not drawn.");
        return nullptr;
    }
    const auto& pos = mesh.vertices();
    const auto& nrm = mesh.normals();
    const auto& uv = mesh.uv();
    const auto& col = mesh.colors();
    std::vector<MeshVertex> verts(pos.size());
    for (size_t i = 0; i < pos.size(); ++i) {
        MeshVertex& v = verts[i];
        v.px = pos[i].x, v.py = pos[i].y, v.pz = pos[i].z;
        // Missing attributes get neutral values: a normal pointing up, texture coordinates of zero
        // and opaque white.
        v.normal = PackNormal(nrm.empty() ? Vector3::up : nrm[i]);
        Vector2 t = uv.empty() ? Vector2::zero : uv[i];
        v.u = t.x, v.v = t.y;
        v.color = col.empty() ? Color32(255, 255, 255, 255) : col[i];
    }
    uint32_t first = 0;
    // Submeshes lie one after another in the index buffer: counts of 36 and 12 give the ranges {0,
    // 36} and {36, 12}. With two-byte indices the second starts at byte 72.
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        auto count = static_cast<uint32_t>(mesh.GetTriangles(s).size());
        gm->submeshes.push_back({first, count});
        first += count;
    }
    // Two-byte indices for meshes of up to 65,535 vertices (nearly all of them).
    bool shortIndices = pos.size() <= 0xFFFF;
    // At 65,535 vertices the largest index is 65,534, so the narrowing in UploadIndices loses
    // nothing. The size must match the type, because DrawRange computes byte offsets from it.
    gm->indexType = shortIndices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    gm->indexSize = shortIndices ? sizeof(uint16_t) : sizeof(uint32_t);
    // Bound before the index buffer, whose binding is stored in the vertex array.
    glBindVertexArray(gm->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gm->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)), verts.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm->ibo);
    if (shortIndices)
        UploadIndices<uint16_t>(mesh);
    else
        UploadIndices<uint32_t>(mesh);
    glEnableVertexAttribArray(glsl::kPosition);
    glVertexAttribPointer(glsl::kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          (void*)offsetof(MeshVertex, px));
    glEnableVertexAttribArray(glsl::kNormal);
    // GL accepts this packed format only with four components, so the size is 4 although just
    // three are meaningful.
    glVertexAttribPointer(glsl::kNormal, 4, GL_INT_2_10_10_10_REV, GL_TRUE, sizeof(MeshVertex),
                          (void*)offsetof(MeshVertex, normal));
    glEnableVertexAttribArray(glsl::kUv);
    glVertexAttribPointer(glsl::kUv, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          (void*)offsetof(MeshVertex, u));
    glEnableVertexAttribArray(glsl::kColor);
    glVertexAttribPointer(glsl::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex),
                          (void*)offsetof(MeshVertex, color));
    // Unbound so that a later index buffer binding cannot replace the one stored for this mesh.
    glBindVertexArray(0);
    return gm;
}

// ---------------------------------------------------------------- textures

void GlDevice::ApplySampler(GlTexture& t, const Texture& src) {
    // Sets parameters on the texture bound to the active unit, so t must be bound there before the
    // call.
    int filter = static_cast<int>(src.filterMode), wrap = static_cast<int>(src.wrapMode);
    if (t.filter == filter && t.wrap == wrap) return;
    t.filter = filter, t.wrap = wrap;
    GLint mag = src.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint min = mag;
    // A mipmap filter on a texture without mipmaps would make it incomplete, so those filters are
    // chosen only when the levels exist. Magnifying has no mipmap modes and keeps the plain
    // filter.
    if (t.mipmapped) {
        if (src.filterMode == FilterMode::Trilinear)
            min = GL_LINEAR_MIPMAP_LINEAR;
        else if (src.filterMode == FilterMode::Bilinear)
            min = GL_LINEAR_MIPMAP_NEAREST;
        else
            min = GL_NEAREST_MIPMAP_NEAREST;
    }
    GLint w = src.wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
}

GlTexture* GlDevice::PrepareRenderTexture(RenderTexture& rt) {
    auto* gt = dynamic_cast<GlTexture*>(rt.gpu.get());
    // A new version, such as after a change of size, means a whole new copy; the old picture is
    // not carried over, and the new storage is undefined until it is drawn or cleared.
    if (gt && gt->backendId == id_ && gt->uploadedVersion == rt.version() && gt->fbo) return gt;
    auto fresh = std::make_unique<GlTexture>();
    fresh->backendId = id_;
    fresh->trash = trash_;
    fresh->uploadedVersion = rt.version();
    fresh->width = rt.width(), fresh->height = rt.height();
    glGenTextures(1, &fresh->tex);
    glBindTexture(GL_TEXTURE_2D, fresh->tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt.width(), rt.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    ApplySampler(*fresh, rt);
    glGenFramebuffers(1, &fresh->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fresh->fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fresh->tex, 0);
    if (rt.hasDepth()) {
        glGenRenderbuffers(1, &fresh->depth);
        glBindRenderbuffer(GL_RENDERBUFFER, fresh->depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, rt.width(), rt.height());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fresh->depth);
    }
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // A rebuild leaves framebuffer 0 bound, so bind the target to draw into after this call.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gt = fresh.get();
    rt.gpu.reset(std::move(fresh));  // the old copy's names go to the trash
    if (!ok) {
        Log::Warning("Render texture ", rt.name, " (", rt.width(), "x", rt.height(),
                     ") cannot be drawn into here.");
        return nullptr;
    }
    return gt;
}

void GlDevice::BindTexture(const Texture* t, int unit) {
    // The unit stays active after the call, and the later bindings and uploads here go to it.
    glActiveTexture(GL_TEXTURE0 + unit);
    if (!t) {
        glBindTexture(GL_TEXTURE_2D, white_);
        return;
    }
    if (t->isRenderTexture()) {
        GlTexture* gt =
            PrepareRenderTexture(*const_cast<RenderTexture*>(static_cast<const RenderTexture*>(t)));
        glBindTexture(GL_TEXTURE_2D, gt ? gt->tex : white_);
        if (gt) ApplySampler(*gt, *t);
        return;
    }
    const auto* t2 = static_cast<const Texture2D*>(t);
    auto* gt = dynamic_cast<GlTexture*>(t->gpu.get());
    if (!gt || gt->backendId != id_) {
        auto fresh = std::make_unique<GlTexture>();
        fresh->backendId = id_;
        fresh->trash = trash_;
        glGenTextures(1, &fresh->tex);
        gt = fresh.get();
        t->gpu.reset(std::move(fresh));
        gt->uploadedVersion = 0;
    }
    glBindTexture(GL_TEXTURE_2D, gt->tex);
    if (gt->uploadedVersion != t->version()) {
        // A partial update needs storage of the right size that already holds the earlier pixels;
        // a first upload or a changed size therefore sends everything.
        bool whole = t2->dirtyAll() || gt->uploadedVersion == 0 || gt->width != t->width() ||
                     gt->height != t->height();
        gt->uploadedVersion = t->version();
        if (!t2->hasCopy()) {
            if (whole) {
                gt->width = t->width(), gt->height = t->height();
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA,
                             GL_UNSIGNED_BYTE, nullptr);
                // The fill goes up a strip of rows at a time, from one small buffer.
                int strip = std::max(1, std::min(t->height(), 16384 / t->width()));
                // A strip holds at most 16,384 pixels: 1024 wide gives 16 rows, 64x64 goes up in
                // one piece, and a wider texture than that still gets one row. The last strip is
                // cut to the rows left. Pending blocks follow, so they land on top of the fill.
                std::vector<Color32> rows(static_cast<size_t>(t->width()) * strip, t2->fill());
                for (int y = 0; y < t->height(); y += strip)
                    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, t->width(), std::min(strip, t->height() - y),
                                    GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
            }
            for (const Texture2D::Block& b : t2->pendingBlocks())
                glTexSubImage2D(GL_TEXTURE_2D, 0, b.x, b.y, b.width, b.height, GL_RGBA, GL_UNSIGNED_BYTE,
                                b.pixels.data());
        } else if (whole) {
            gt->width = t->width(), gt->height = t->height();
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         t2->pixels().data());
        } else {
            int x, y, w, h;
            t2->DirtyRegion(&x, &y, &w, &h);
            // The region is a window into full-width rows, so GL must step a whole texture row
            // between lines. It is set back to 0 because the other uploads pass tightly packed
            // rows.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, t->width());
            glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                            t2->pixels().data() + static_cast<size_t>(y) * t->width() + x);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        }
        t2->MarkUploaded();
        gt->mipmapped = t2->mipmaps();
        // Rebuilt after every upload, partial ones included, or the smaller levels would still
        // show the old pixels.
        if (gt->mipmapped) glGenerateMipmap(GL_TEXTURE_2D);
        // Mipmaps may have come or gone, which changes the right minifying filter even when the
        // texture's own settings did not; -1 makes ApplySampler set it again.
        gt->filter = gt->wrap = -1;
    }
    ApplySampler(*gt, *t);
}

// ---------------------------------------------------------------- streamed geometry

void GlDevice::UploadStream(const std::vector<StreamVertex>& vertices, const std::vector<uint32_t>& indices) {
    // Must come first: the index buffer calls below name no buffer and reach streamIbo_ only
    // through this vertex array.
    glBindVertexArray(streamVao_);
    size_t vb = vertices.size() * sizeof(StreamVertex), ib = indices.size() * sizeof(uint32_t);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    // Orphan the old storage so the driver need not wait for the previous draw.
    if (vb > streamVboBytes_) streamVboBytes_ = std::max(vb, streamVboBytes_ * 2);
    // Allocates the full capacity, not just the bytes needed. Capacity at least doubles when it
    // grows and does not shrink: from 1000 bytes, a need of 1100 gives 2000 and a need of 5000
    // gives 5000.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamVboBytes_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), vertices.data());
    if (ib > streamIboBytes_) streamIboBytes_ = std::max(ib, streamIboBytes_ * 2);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamIboBytes_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), indices.data());
}

// Draws a range of what UploadStream sent last, so one upload can serve several draws with
// different textures or state between them. GL takes the start in bytes: index 6 is at byte 24.
void GlDevice::DrawUploadedStream(size_t firstIndex, size_t indexCount) {
    if (indexCount == 0) return;
    glBindVertexArray(streamVao_);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(firstIndex * sizeof(uint32_t)));
    ++drawCalls;
    triangles += static_cast<int>(indexCount / 3);
}

// Uploads all the geometry even when only a range is drawn; for several ranges, one UploadStream
// followed by DrawUploadedStream calls avoids repeating that.
void GlDevice::DrawStream(const std::vector<StreamVertex>& vertices, const std::vector<uint32_t>& indices,
                          size_t firstIndex, size_t indexCount) {
    if (vertices.empty() || indexCount == 0) return;
    UploadStream(vertices, indices);
    DrawUploadedStream(firstIndex, indexCount);
}

// No vertex buffer is read, so the program in use has to work out the three corners itself, for
// instance from gl_VertexID. It counts as a draw call but is not added to triangles.
void GlDevice::DrawFullscreenTriangle() {
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls;
}

}  // namespace kv
