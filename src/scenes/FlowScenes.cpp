#include "scenes/FlowScenes.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "ads/AdmobManager.h"
#include "flow/AdController.h"
#include "flow/LoadingPage.h"
#include "flow/LoadingScene.h"
#include "flow/SceneNames.h"
#include "flow/multiplayerinputmanager.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "scenes/UiBuild.h"
#include "state/Texts.h"

using ui::Place;
namespace theme = ui::theme;

namespace {

// Succeeds only with a JSON object in out, so callers can look up keys straight away. On failure
// it writes the reason through error, which therefore must not be null.
bool ReadJson(const std::string& file, nlohmann::json& out, std::string* error) {
    std::string path = kv::Assets::Path(file).string();
    std::ifstream in(path);
    if (!in) {
        *error = "the data file " + path + " is missing";
        return false;
    }
    // The last argument turns parse exceptions off, so malformed text comes back as a discarded
    // value. A file holding just [] does parse, and is refused by the object test instead.
    out = nlohmann::json::parse(in, nullptr, false);
    if (out.is_discarded() || !out.is_object()) {
        *error = "the data file " + path + " is not valid JSON";
        return false;
    }
    return true;
}

// Callers put their own content on the returned canvas, which already carries the full-screen
// picture.
kv::GameObject* Backdrop(const std::string& canvasName) {
    kv::GameObject* canvas = ui::Canvas(canvasName);
    ui::ExpandToFit(canvas);
    ui::Panel(canvas, "Backdrop", Place::Fill(), theme::kNight, "backdrop_gradient");
    return canvas;
}

// The stripe hangs 120 units below the title's centre: with y = 60 on the boot screen it lies at
// -60.
void Title(kv::GameObject* canvas, float y, int size) {
    ui::Label(canvas, "Title", Texts::Get("boot.Title"), Place::Centre(0, y, 1400, 220), size, theme::kText,
              true);
    ui::Panel(canvas, "TitleStripe", Place::Centre(0, y - 120, 520, 10), theme::kPrimary, "");
}

}  // namespace

// Values are stored as the checks pass, so after false out may be partly filled: a bad hints list
// is noticed when the identifiers and adTime are already set. Use out only after true.
bool LoadFlowData(FlowData& out, std::string* error) {
    nlohmann::json ads, hints;
    if (!ReadJson("ads.json", ads, error) || !ReadJson("hints.json", hints, error)) return false;
    // json::value throws when a key is present with another type, so the types are checked before
    // the reads below. A missing key is accepted and gives an empty identifier.
    for (const char* id : {"adMobInterstitialId", "adMobBannerId", "adMobRewardId"}) {
        if (ads.contains(id) && !ads[id].is_string()) {
            *error = "the data file " + kv::Assets::Path("ads.json").string() + " has a \"" + id +
                     "\" that is not text";
            return false;
        }
    }
    out.interstitialId = ads.value("adMobInterstitialId", std::string());
    out.bannerId = ads.value("adMobBannerId", std::string());
    out.rewardId = ads.value("adMobRewardId", std::string());
    // adTime is optional (0: no minimum gap between interstitials), but when given it is whole seconds.
    out.adTime = 0;
    if (ads.contains("adTime")) {
        // The test looks at the JSON type, not the value: 30 is accepted, while 30.0 and "30" are
        // refused.
        if (!ads["adTime"].is_number_integer()) {
            *error = "the data file " + kv::Assets::Path("ads.json").string() +
                     " has an \"adTime\" that is not whole seconds";
            return false;
        }
        out.adTime = ads["adTime"].get<int>();
    }
    // An empty list is refused as well, so after success there is at least one hint.
    if (!hints.contains("hints") || !hints["hints"].is_array() || hints["hints"].empty()) {
        *error = "the data file " + kv::Assets::Path("hints.json").string() + " has no \"hints\" list";
        return false;
    }
    // Cleared first, so loading into a used FlowData replaces its hints instead of adding to them.
    out.hints.clear();
    for (auto& h : hints["hints"]) {
        if (!h.is_string()) {
            *error =
                "the data file " + kv::Assets::Path("hints.json").string() + " has a hint that is not text";
            return false;
        }
        out.hints.push_back(h.get<std::string>());
    }
    return true;
}

// The controller stays enabled here, unlike the advert panel's, because it is what opens the menu;
// the scene itself has no button to leave by.
void BuildBootScene(kv::Scene&, const FlowData& data) {
    kv::GameObject* ads = kv::GameObject::Create("AdController");
    auto* ac = ads->AddComponent<AdController>();
    ac->adMobInterstitialId = data.interstitialId;
    ac->adMobBannerId = data.bannerId;
    ac->adMobRewardId = data.rewardId;
    ac->adTime = data.adTime;
    ads->AddComponent<AdmobManager>();  // after AdController: its start reads the configuration

    kv::GameObject* canvas = Backdrop("BootCanvas");
    Title(canvas, 60, 200);
    ui::Label(canvas, "Tagline", Texts::Get("boot.Tagline"), Place::Centre(0, -110, 1400, 80), 44,
              theme::kTextDim, true);
    ui::Label(canvas, "Studio", Texts::Get("boot.Studio"), Place::Anchored({0.5f, 0.0f}, 0, 60, 800, 60), 30,
              theme::kTextDim);
}

// Two components share this screen: LoadingPage, on its own node, gets the hints and the label to
// show them in, and LoadingScene, on the canvas, gets the progress bar and its caption.
void BuildLoadingScene(kv::Scene&, const FlowData& data) {
    kv::GameObject* canvas = Backdrop("LoadingCanvas");
    Title(canvas, 250, 150);
    kv::GameObject* page = ui::Node(canvas, "LoadingPage", Place::Fill());
    auto* lp = page->AddComponent<LoadingPage>();
    lp->HelpText = data.hints;
    ui::Panel(page, "HintPanel", Place::Centre(0, -60, 1400, 190), theme::kPanel);
    ui::Label(page, "HintTitle", Texts::Get("loading.HintTitle"), Place::Centre(0, 0, 1300, 60), 34,
              theme::kSecondary, true);
    lp->Hint_txt = ui::Label(page, "Hint_txt", "", Place::Centre(0, -85, 1300, 110), 40, theme::kText);

    auto* ls = canvas->AddComponent<LoadingScene>();
    ui::Panel(canvas, "loadingBarBack", Place::Centre(0, -320, 1200, 44), {0.2f, 0.22f, 0.34f, 1.0f},
              "bar_rounded");
    kv::Image* bar =
        ui::Panel(canvas, "loadingBar", Place::Centre(0, -320, 1200, 44), theme::kPrimary, "bar_rounded");
    // A filled image shows a share of its picture and keeps its size, so an amount of 0.5 shows
    // half of the 1200 units. It starts at 0, with just the dark bar behind it visible.
    bar->type = kv::Image::Type::Filled;
    bar->fillMethod = kv::Image::FillMethod::Horizontal;
    bar->fillOrigin = 0;
    bar->SetFillAmount(0.0f);
    ls->loadingBar = bar;
    ls->m_Text = ui::Label(canvas, "m_Text", Texts::Get("loading.m_Text"), Place::Centre(0, -250, 800, 70),
                           46, theme::kText, true);
}

void BuildMultiplayerScene(kv::Scene&) {
    kv::GameObject* canvas = Backdrop("MultiplayerCanvas");
    Title(canvas, 300, 150);
    auto* m = canvas->AddComponent<multiplayerinputmanager>();
    kv::GameObject* input = ui::Node(canvas, "inputmanager", Place::Fill());
    // The message group starts hidden. The component sits on the canvas and not on this node, so
    // it stays active and can reach the group through its reference.
    input->SetActive(false);
    m->inputmanager = input;
    ui::Panel(input, "MessagePanel", Place::Centre(0, -20, 1300, 300), theme::kPanel);
    ui::Label(input, "Message", "Multiplayer is not available in this build.", Place::Centre(0, 30, 1200, 90),
              52, theme::kText, true);
    ui::Label(input, "Detail", "Race the computer riders in the careers instead.",
              Place::Centre(0, -50, 1200, 70), 38, theme::kTextDim);
    kv::Ref<multiplayerinputmanager> self = m;
    ui::Button(input, "home", "HOME", Place::Centre(0, -300, 420, 120), [self] {
        if (self) self->home();
    });
}

// The title is shown as passed in, not looked up in the texts table.
void BuildStandInScene(kv::Scene&, const std::string& title) {
    kv::GameObject* canvas = Backdrop("StandInCanvas");
    ui::Label(canvas, "SceneTitle", title, Place::Centre(0, 120, 1600, 140), 90, theme::kText, true);
    ui::Button(canvas, "home", "MENU", Place::Centre(0, -200, 420, 120),
               [] { kv::SceneManager::LoadScene(SceneNames::kMenu); });
}

void BuildStandInMenu(kv::Scene&) {
    kv::GameObject* canvas = Backdrop("MenuCanvas");
    Title(canvas, 280, 170);
    struct Entry {
        const char* button;
        const char* caption;
        const char* scene;
    };
    const Entry entries[] = {{"Play1", "STADIUM", SceneNames::kStadium},
                             {"Play2", "BEACH", SceneNames::kBeach},
                             {"Play3", "CITY", SceneNames::kCity}};
    // The buttons are 460 wide with centres at -520, 0 and 520, leaving gaps of 60.
    float x = -520;
    for (const Entry& e : entries) {
        // The press comes long after this function has returned, so the handler keeps its own copy
        // of the name and no reference to the local table.
        std::string scene = e.scene;
        ui::Button(canvas, e.button, e.caption, Place::Centre(x, -60, 460, 150), [scene] {
            // The destination has to be in place before the loading scene starts, since that scene
            // is the same for all three races.
            LoadingScene::NextScene = scene;
            kv::SceneManager::LoadScene(SceneNames::kLoading);
        });
        x += 520;
    }
    // Opens its scene directly and leaves NextScene untouched.
    ui::Button(
        canvas, "ModeSelctmulti", "MULTIPLAYER", Place::Centre(0, -300, 560, 120),
        [] { kv::SceneManager::LoadScene(SceneNames::kMultiplayer); }, theme::kSecondary, 36);
}
