// Every label the menu shows, on every screen and pop-up and at the window shapes players have,
// keeps its words whole: no word is wider than its label (the renderer would cut it mid-word), the
// wallet keeps ten digits on one line, and no caption shows a texts-table key instead of its text.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "flow/SceneNames.h"
#include "gamesupport/GameWorld.h"
#include "menu/MenuManager.h"
#include "menu/MenuRig.h"
#include "platform/core/GameObject.h"
#include "platform/render/Font.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "state/PlayerData.h"
#include "state/PrefKeys.h"

using kv::PlayerPrefs;
using State = MenuManager::State;

namespace {

// Both fonts are read from fixed system paths; if either fails to load, its pointer stays null and
// the first test stops at its opening ASSERT.
constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr float kSlack = 0.5f;  // canvas units the layout allows past the box

struct WindowSize {
    int width, height;
};
// The first two share the 16:9 shape at different scales; 2340x1080 is the widest at about 2.17:1
// and 2048x1536 the narrowest at 4:3, where boxes tied to the screen's width have the least room.
constexpr WindowSize kSizes[] = {{1280, 720}, {1920, 1080}, {2340, 1080}, {2048, 1536}};

class MenuLabelsFit : public ::testing::Test {
protected:
    MenuLabelsFit() {
        menutest::ResetStatics();
        std::string error;
        regular = kv::Font::Load(kRegularFont, &error);
        bold = kv::Font::Load(kBoldFont, &error);
    }

    // A fresh install's menu; `stored` writes preferences before the menu reads them.
    void Open(WindowSize size, const std::function<void()>& stored = {}) {
        g.reset();  // the old world lets go of the preference store first
        // The statics outlive the world, so without this a second Open would start with the
        // wallet, career and next scene that the previous window size left behind.
        menutest::ResetStatics();
        g = std::make_unique<kvtest::GameWorld>();
        if (stored) stored();
        // Set before Start so that the scene is built with this window size already in place.
        kv::EventSystem::Ensure(g->world)->SetScreenSize(size.width, size.height);
        g->Start(SceneNames::kMenu);
        g->Step(1.0f);
        // ResetStatics cleared this pointer, so a non-null value can only come from the menu that
        // has just started.
        menu = MenuManager::mee;
        ASSERT_NE(menu, nullptr);
    }

    // Sums the advances, plus the kerning between neighbours, in the label's own weight and size:
    // "AV" is advance(A) + kerning(A, V) + advance(V). A zero in last means there is no character
    // before this one, so the first gets no kerning.
    float Width(const std::string& text, const kv::Text& label) const {
        const kv::Font* font = label.bold ? bold.get() : regular.get();
        const float px = static_cast<float>(label.fontSize);
        float w = 0.0f;
        uint32_t last = 0;
        for (size_t i = 0; i < text.size();) {
            // DecodeUtf8 moves i past the character it reads, which is why the loop has no step of
            // its own.
            const uint32_t cp = kv::Font::DecodeUtf8(text, i);
            if (last) w += font->Kerning(last, cp, px);
            w += font->Advance(cp, px);
            last = cp;
        }
        return w;
    }

    // The words of every visible label that would not fit on a line of their own.
    std::vector<std::string> BrokenWords() const {
        // Gathers every offender instead of stopping at the first, so one failure names the
        // object, the word and the box width for the whole screen. Disabled labels and fully
        // transparent ones are passed over.
        std::vector<std::string> broken;
        g->world.ForEachObject([&](kv::GameObject* go) {
            if (!go->activeInHierarchy()) return;
            auto* label = go->GetComponent<kv::Text>();
            auto* rt = go->GetComponent<kv::RectTransform>();
            if (!label || !rt || !label->enabled() || label->color().a <= 0.0f) return;
            const float box = rt->rect().width;
            // Splitting at white space leaves punctuation attached, so "bike!" is measured with
            // its mark. A text longer than its box still passes as long as each word fits, since
            // wrapping between words is allowed.
            std::istringstream words(label->PlainText());
            for (std::string word; words >> word;)
                if (Width(word, *label) > box + kSlack)
                    broken.push_back(go->name + ": \"" + word + "\" in " + std::to_string(box) + " units");
        });
        return broken;
    }

    // A key counts as leaked when the text begins with one of these groups: "menu.play" is listed,
    // "See menu.play" is not. Unlike BrokenWords, this also looks at disabled and transparent
    // labels on active objects.
    std::vector<std::string> LeakedKeys() const {
        std::vector<std::string> keys;
        g->world.ForEachObject([&](kv::GameObject* go) {
            auto* label = go->GetComponent<kv::Text>();
            if (!label || !go->activeInHierarchy()) return;
            const std::string& t = label->text();
            for (const char* group : {"menu.", "boot.", "loading.", "raceTypes.", "difficulties."})
                if (t.rfind(group, 0) == 0) keys.push_back(go->name + ": " + t);
        });
        return keys;
    }

    // Comparing with an empty list makes gtest print the offending entries themselves, under the
    // screen's name from the trace.
    void Check(const std::string& screen) {
        SCOPED_TRACE(screen);
        EXPECT_EQ(BrokenWords(), std::vector<std::string>{});
        EXPECT_EQ(LeakedKeys(), std::vector<std::string>{});
    }

    void Click(const std::string& name, float after = 1.2f) {
        EXPECT_TRUE(g->Click(name)) << name;
        g->Step(after);
    }

    std::unique_ptr<kv::Font> regular, bold;
    std::unique_ptr<kvtest::GameWorld> g;
    // Points into the world held by g, so it is good only until the next Open.
    MenuManager* menu = nullptr;
};

TEST_F(MenuLabelsFit, EveryScreenKeepsItsWordsWholeAtEveryWindowSize) {
    ASSERT_TRUE(regular && bold) << "the UI fonts are part of the set-up";
    for (const WindowSize& size : kSizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Open(size);
        Check("main");
        Click("Settings", 0.2f);
        Check("settings");
        // The path picks the button on the settings card, because the main screen has a Settings
        // button too. It closes the panel, which the next click on the main screen needs.
        Click("settingsPanel/SettingsCard/Settings", 0.2f);
        Click("ModeSelct");
        Check("mode selection");
        Click("OpenThemeSelection", 0.3f);
        Check("themes");
        // The third theme is locked on a fresh install, so this press brings up the hint and
        // leaves the theme screen open for the click on the first theme below.
        Click("SelectModeNow3", 0.6f);
        Check("locked theme hint");
        Click("SelectModeNow1", 1.5f);
        for (int bike = 0; bike < 18; ++bike) {
            menu->vehicleIndex = bike;
            menu->UpdateUI();
            Check("garage, bike " + std::to_string(bike));
        }
        menu->vehicleIndex = 0;
        menu->Customize();
        Check("customise");
        // The same colour is bought with two wallets: with nothing the prompt reports the
        // shortage, with ten digits it asks for confirmation. Both texts have to be measured.
        PlayerData::currency = 0;
        menu->SelectColor(1);
        menu->Buy();
        Check("not enough currency");
        menu->ClosePromptPanel();
        PlayerData::currency = 1234567890;
        menu->SelectColor(1);
        menu->Buy();
        Check("confirm, ten-digit wallet");
        menu->ClosePromptPanel();
        menu->Back();
        g->Step(1.2f);
        menu->TrackSelect();
        g->Step(1.2f);
        // Eight difficulties run against seven race types, so the type wraps: t = 7 pairs type 0
        // with difficulty 7.
        for (int t = 0; t < 8; ++t) {
            MenuTrack& track = menu->menuTracks()[0];
            track.raceType = static_cast<RaceType>(t % 7);
            track.aiDifficulty = static_cast<AiDifficulty>(t);
            menu->UpdateUI();
            Check("levels, race option " + std::to_string(t));
        }
    }
}

TEST_F(MenuLabelsFit, TheWalletShowsTenDigitsOnOneLineAndTheNewThemePopUpFits) {
    for (const WindowSize& size : kSizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Open(size, [] {
            PlayerPrefs::SetInt(Keys::kUnlockedLevelsBeach, 1);
            PlayerPrefs::SetInt(Keys::kUnlockedLevelsCity, 1);
        });
        PlayerData::currency = 2000000000;
        menu->UpdateUI();
        kv::GameObject* wallet = g->world.Find("playerCurrency", true);
        ASSERT_NE(wallet, nullptr);
        const auto* label = wallet->GetComponent<kv::Text>();
        EXPECT_EQ(label->text(), "$ 2,000,000,000");
        // BrokenWords would split this text after the "$" and accept a line break there, so the
        // whole string is measured against the box, with no slack.
        EXPECT_LE(Width(label->text(), *label), wallet->GetComponent<kv::RectTransform>()->rect().width);
        Click("ModeSelct");
        Click("OpenThemeSelection", 2.2f);
        EXPECT_TRUE(g->world.Find("modeUnlockedPopup", true)->activeInHierarchy());
        Check("new theme pop-up");
    }
}

}  // namespace
