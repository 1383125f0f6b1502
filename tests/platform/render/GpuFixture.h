#pragma once
// A hidden window with a GL context shared by the tests of one suite, a fresh world with a
// renderer per test, and pixel helpers. Without GL the tests skip with the reason.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace kvtest {

// A material of one colour on the given shader.
inline std::shared_ptr<kv::Material> Flat(const kv::Shader* shader, kv::Color c) {
    auto m = std::make_shared<kv::Material>(shader);
    m->SetColor(c);
    return m;
}

// A square of side `size` in the x-y plane facing -z (towards a camera on the -z side).
inline std::shared_ptr<kv::Mesh> Square(float size) {
    kv::MeshBuilder b;
    float h = size * 0.5f;
    b.AddQuad({-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0});
    return b.Build("square");
}

class GpuTest : public ::testing::Test {
public:
    // The GL driver stays loaded for the whole run (as in the game), so the leak checker can name
    // the driver's own allocations instead of reporting them from unloaded code.
    static void KeepVideoLoaded() {
        static bool done = false;
        if (done) return;
        done = true;
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_GL_LoadLibrary(nullptr);
    }
    static std::shared_ptr<kv::Mesh> Cube(float size = 1.0f) {
        kv::MeshBuilder b;
        b.AddBox(kv::Vector3::zero, kv::Vector3::one * size);
        return b.Build("cube");
    }
    static int Luma(kv::Color32 c) { return (c.r * 299 + c.g * 587 + c.b * 114) / 1000; }

protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;

    static void SetUpTestSuite() {
        KeepVideoLoaded();
        kv::WindowOptions o;
        o.headless = true;
        o.width = kWidth;
        o.height = kHeight;
        auto r = kv::Window::Create(o);
        window_ = std::move(r.window);
        skipReason_ = r.error;
    }
    static void TearDownTestSuite() { window_.reset(); }

    void SetUp() override {
        if (!window_) GTEST_SKIP() << "no GL here: " << skipReason_;
        world = std::make_unique<kv::World>();
        renderer = world->AddSubsystem<kv::Renderer>(window_.get());
        ASSERT_TRUE(renderer->ok()) << renderer->error();
        ASSERT_TRUE(renderer->hasGpu());
        kv::RenderSettings::Reset();
        kv::QualitySettings::SetQualityLevel(0);
        quality0 = kv::QualitySettings::current();
    }
    void TearDown() override {
        world.reset();
        kv::RenderSettings::Reset();
        kv::QualitySettings::SetQualityLevel(2);
    }

    // A camera at pos looking at target, clearing to a solid colour.
    kv::Camera* AddCamera(const kv::Vector3& pos, const kv::Vector3& target,
                          kv::Color clear = kv::Color::black) {
        auto* go = kv::GameObject::Create("Camera");
        go->tag = "MainCamera";
        go->transform()->SetPosition(pos);
        go->transform()->LookAt(target);
        auto* cam = go->AddComponent<kv::Camera>();
        cam->clearFlags = kv::CameraClearFlags::SolidColor;
        cam->backgroundColor = clear;
        return cam;
    }
    kv::MeshRenderer* AddMesh(const std::string& name, std::shared_ptr<kv::Mesh> mesh,
                              std::shared_ptr<kv::Material> mat, const kv::Vector3& pos = kv::Vector3::zero) {
        auto* go = kv::GameObject::Create(name);
        go->transform()->SetPosition(pos);
        return go->AddComponent<kv::MeshRenderer>(std::move(mesh), std::move(mat));
    }
    // Draws a frame and returns the pixel at (x, y) counted from the top-left.
    kv::Color32 At(int x, int y) {
        if (pixels_.empty()) Draw();
        return pixels_[static_cast<size_t>(y) * kWidth + x];
    }
    // The pixel where a world point shows through a camera.
    kv::Color32 AtWorld(const kv::Camera* cam, const kv::Vector3& p) {
        kv::Vector3 s = cam->WorldToScreenPoint(p);
        int x = std::clamp(static_cast<int>(s.x), 0, kWidth - 1);
        int y = std::clamp(kHeight - 1 - static_cast<int>(s.y), 0, kHeight - 1);
        return At(x, y);
    }
    void Draw() {
        renderer->DrawFrame();
        pixels_ = renderer->ReadPixels();
        ASSERT_EQ(pixels_.size(), static_cast<size_t>(kWidth * kHeight));
    }

    // The suite's window, for tests that make a renderer of their own.
    static kv::Window* window() { return window_.get(); }

    std::unique_ptr<kv::World> world;
    kv::Renderer* renderer = nullptr;
    kv::QualityLevel quality0;
    std::vector<kv::Color32> pixels_;

private:
    static inline std::unique_ptr<kv::Window> window_;
    static inline std::string skipReason_;
};

}  // namespace kvtest
