// The boot screen's first frame paints the sprites it draws and no others: the rest of the UI art
// waits for the screens that show it.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "content/UiSprites.h"
#include "flow/SceneNames.h"
#include "gamesupport/GameWorld.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/Window.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace {

// The sprites of the images the frame's screen-space canvases draw.
std::set<std::string> DrawnSprites(kv::World& world) {
    std::set<std::string> out;
    kv::EventSystem* es = world.GetSubsystem<kv::EventSystem>();
    for (kv::Canvas* c : es->CanvasesInDrawOrder()) {
        if (c->renderMode != kv::Canvas::RenderMode::ScreenSpaceOverlay || !c->isActiveAndEnabled()) continue;
        for (const kv::Canvas::DrawItem& item : c->BuildDrawList())
            if (auto* img = dynamic_cast<const kv::Image*>(item.graphic);
                img && !img->sprite.empty() && img->color().a > 0.0f)
                out.insert(img->sprite);
    }
    return out;
}

// Drawing a sprite paints its texture, which its aliases share.
std::set<std::string> WithSharedTextures(std::set<std::string> names) {
    std::set<std::string> out = names;
    for (auto [alias, original] : {std::pair{content::sprites::kPanelRounded, content::sprites::kPanel},
                                   std::pair{content::sprites::kButtonRounded, content::sprites::kButton},
                                   std::pair{content::sprites::kBarRounded, content::sprites::kBar}})
        if (names.count(alias) || names.count(original)) out.insert({alias, original});
    return out;
}

std::set<std::string> Painted() {
    std::vector<std::string> v = kv::SpriteLibrary::PaintedNames();
    return {v.begin(), v.end()};
}

class BootPainting : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // The GL driver stays loaded for the whole run, as in the game, so the leak checker can
        // name the driver's own allocations.
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_GL_LoadLibrary(nullptr);
        kv::WindowOptions o;
        o.headless = true;
        o.width = 160;
        o.height = 120;
        kv::WindowResult r = kv::Window::Create(o);
        window_ = std::move(r.window);
        skipReason_ = r.error;
    }
    static void TearDownTestSuite() { window_.reset(); }

    void SetUp() override {
        if (!window_) GTEST_SKIP() << "no GL here: " << skipReason_;
        kv::SpriteLibrary::Clear();  // as in a fresh process: set-up registers them
    }

    static inline std::unique_ptr<kv::Window> window_;
    static inline std::string skipReason_;
};

TEST_F(BootPainting, TheFirstFramePaintsOnlyWhatItDraws) {
    kvtest::GameWorld g;
    ASSERT_TRUE(g.ok);
    EXPECT_TRUE(Painted().empty()) << "the set-up paints nothing";
    kv::Renderer* renderer = g.world.AddSubsystem<kv::Renderer>(window_.get());
    ASSERT_TRUE(renderer->hasGpu()) << renderer->error();

    g.Start(SceneNames::kBoot);
    g.world.Frame(g.frame);
    std::set<std::string> drawn = DrawnSprites(g.world);
    EXPECT_TRUE(drawn.count(content::sprites::kBackdrop)) << "the boot screen shows the backdrop";
    EXPECT_EQ(Painted(), WithSharedTextures(drawn));
    EXPECT_LT(Painted().size(), content::UiSpriteNames().size() / 4);

    // The menu's first frame adds what the menu draws.
    g.Start(SceneNames::kMenu);
    g.world.Frame(g.frame);
    for (const std::string& name : DrawnSprites(g.world)) drawn.insert(name);
    EXPECT_EQ(Painted(), WithSharedTextures(drawn));
    EXPECT_GT(Painted().size(), 1u);
}

}  // namespace
