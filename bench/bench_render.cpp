// Rendering cost at 1280x720 on the offscreen driver: a race scene of 8 bikes with riders on the
// demo circuit (about 22,000 triangles) under a HUD of 60 widgets, at each quality level. Reports
// the CPU and wall time per frame (the frame waits for the GPU, which is the CPU on llvmpipe),
// draw calls, the UI's draw calls, the bands the anti-aliasing was drawn in and the peak memory.
//
// Each level builds the scene afresh (the previous level's is gone first) and peak_MB is the
// process's peak resident memory from just before that build to the end of the level's frames,
// as a run of the game at that level would see it. Where the peak cannot be reset (not Linux) it
// is the peak since the process started.
#include <benchmark/benchmark.h>
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "content/RiderModel.h"
#include "content/Skies.h"
#include "content/TrackKit.h"
#include "content/UiSprites.h"
#include "content/UiTheme.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/ui/Ui.h"

using namespace kv;

namespace {

double PeakMemoryMb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

// Starts the peak afresh from the memory in use now, after handing what the previous scene freed
// back to the system (else its leftovers would count against the next level).
void ResetPeakMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
}

GameObject* Widget(GameObject* parent, Rect r) {
    auto* go = GameObject::Create("Widget", parent->transform());
    auto* rt = RectTransform::Ensure(go);
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({r.x, r.y});
    rt->SetSizeDelta({r.width, r.height});
    return go;
}

// A HUD like the race's: panels, icons, gauges and labels, 60 widgets in all.
void BuildHud(GameObject* canvas) {
    namespace th = content::theme;
    namespace sp = content::sprites;
    for (int i = 0; i < 20; ++i) {
        float x = 40.0f + (i % 5) * 370.0f, y = 60.0f + (i / 5) * 240.0f;
        auto* panel = Widget(canvas, {x, y, 340, 120})->AddComponent<Image>(sp::kPanel);
        panel->type = Image::Type::Sliced;
        panel->SetColor(th::kPanel);
        auto* icon =
            Widget(canvas, {x + 14, y + 24, 72, 72})->AddComponent<Image>(i % 2 ? sp::kCoin : sp::kNitro);
        (void)icon;
        auto* label = Widget(canvas, {x + 100, y + 10, 230, 100})->AddComponent<Text>();
        label->SetText("<color=#FFC000>" + std::to_string(i + 1) + "</color>/8  Lap 2");
        label->fontSize = th::kHudSize;
        label->bold = true;
        label->alignment = TextAnchor::MiddleLeft;
    }
}

struct Scene {
    std::unique_ptr<Window> window;
    std::unique_ptr<World> world;
    Renderer* renderer = nullptr;
    Transform* camera = nullptr;
    content::Spline spline{{}};
    std::string error;

    Scene() {
        WindowOptions o;
        o.headless = true;
        o.width = 1280;
        o.height = 720;
        WindowResult wr = Window::Create(o);
        if (!wr.ok()) {
            error = wr.error;
            return;
        }
        window = std::move(wr.window);
        world = std::make_unique<World>();
        renderer = world->AddSubsystem<Renderer>(window.get());
        if (!renderer->ok()) {
            error = renderer->error();
            return;
        }
        EventSystem::Ensure(*world);
        content::RegisterUiSprites();  // painted on first use, so registering again costs nothing
        auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
        content::ApplySky(content::DaySky(0), sun);
        RenderSettings::SetFog(true);
        content::BuildDemoTrack(0, false, nullptr, &spline);
        for (int i = 0; i < 8; ++i) {
            content::SplineFrame f = spline.FrameAt(30.0f + (i / 2) * 7.0f);
            auto* bike = GameObject::Create("Bike");
            content::BuildBikeWithRider(i * 2, bike);
            bike->transform()->SetPosition(f.position + f.right * ((i % 2) ? 2.5f : -2.5f));
            bike->transform()->SetRotation(Quaternion::LookRotation(f.forward));
        }
        auto* cam = GameObject::Create("Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>()->fieldOfView = 60.0f;
        camera = cam->transform();
        auto* canvas = GameObject::Create("Canvas");
        RectTransform::Ensure(canvas);
        canvas->AddComponent<Canvas>();
        BuildHud(canvas);
    }
    // The chase view at a point of the lap, so each frame sees a slightly different picture.
    void PlaceCamera(float distance) {
        content::SplineFrame f = spline.FrameAt(distance);
        camera->SetPosition(f.position - f.forward * 6.0f + Vector3(0, 2.6f, 0));
        camera->LookAt(f.position + f.forward * 12.0f + Vector3(0, 0.8f, 0));
    }
};

std::unique_ptr<Scene> g_scene;
int g_sceneLevel = -1;

// The scene of a quality level: the same one for every run of that level's benchmark.
Scene& SceneFor(int level) {
    if (!g_scene || g_sceneLevel != level) {
        g_scene.reset();
        ResetPeakMemory();
        QualitySettings::SetQualityLevel(level);
        g_scene = std::make_unique<Scene>();
        g_sceneLevel = level;
    }
    return *g_scene;
}

void BM_RaceFrame(benchmark::State& state) {
    int level = static_cast<int>(state.range(0));
    Scene& s = SceneFor(level);
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    QualitySettings::SetQualityLevel(level);
    float d = 20.0f;
    for (int i = 0; i < 5; ++i) s.world->Frame(1.0f / 60.0f);  // warm up uploads and glyphs
    for (auto _ : state) {
        s.PlaceCamera(d);
        d += 0.5f;
        s.world->Frame(1.0f / 60.0f);
        s.renderer->WaitForGpu();
    }
    const RenderStats& st = s.renderer->stats();
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["ui_draw_calls"] = st.uiDrawCalls;
    state.counters["triangles"] = st.triangles;
    state.counters["msaa_bands"] = st.multisampleBands;
    state.counters["peak_MB"] = PeakMemoryMb();
}
BENCHMARK(BM_RaceFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same world stepped with the null backend: the renderer's CPU side without GL.
void BM_NullBackendFrame(benchmark::State& state) {
    g_scene.reset();
    g_sceneLevel = -1;
    World world;
    world.AddSubsystem<Renderer>(nullptr);
    content::Spline spline({});
    content::BuildDemoTrack(0, false, nullptr, &spline);
    for (int i = 0; i < 8; ++i) content::BuildBikeWithRider(i * 2, GameObject::Create("Bike"));
    GameObject::Create("Camera")->AddComponent<Camera>();
    for (auto _ : state) world.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_NullBackendFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
