#include "scenes/MenuScene.h"

#include "content/UiTheme.h"
#include "content/audio/SoundLibrary.h"
#include "flow/SoundManager.h"
#include "menu/MenuManager.h"
#include "platform/core/GameObject.h"
#include "scenes/MenuMusic.h"
#include "scenes/MenuSceneParts.h"
#include "state/Texts.h"

using ui::Place;

namespace {

void AddSounds(kv::GameObject* root) {
    kv::GameObject* go = kv::GameObject::Create("SoundManager", root->transform());
    auto* sound = go->AddComponent<SoundManager>();
    for (const char* name : {content::SoundNames::kButton, content::SoundNames::kMainButton})
        sound->additionalGameSounds.push_back({name, content::Sounds().Get(name)});
    menuscene::GiveGameMusic(*sound);
}

void BuildLoadingPanel(MenuManager& m, kv::GameObject* canvas) {
    kv::GameObject* p = menuscene::Screen(canvas, "loadingPanel", false);
    ui::Panel(p, "Shade", Place::Fill(), content::theme::kOverlay, "");
    ui::Label(p, "LoadingText", Texts::Get("menu.LoadingText"), Place::Centre(0, 0, 1000, 120),
              content::theme::kHeaderSize, content::theme::kText, true);
    m.loadingPanel = p;
}

}  // namespace

void BuildMenuScene(kv::Scene&, const MenuCatalogues& data) {
    using namespace menuscene;
    kv::GameObject* root = kv::GameObject::Create("MenuManager");
    auto* m = root->AddComponent<MenuManager>();
    m->fadeSpeed = 3.0f;  // alpha per second: a screen change takes about a second
    m->moreGamesUrl = data.moreGamesUrl;
    AddSounds(root);
    BuildShowroom(*m, data);
    FillCatalogues(*m, data);

    // Later siblings draw on top: the theme screen covers the mode selection and the top bar sits
    // over the screens; the settings cover everything but the prompt and the fade.
    kv::GameObject* canvas = ui::Canvas("MenuCanvas", 0);
    ui::ExpandToFit(canvas);
    BuildMainPanel(*m, canvas);
    BuildModeSelect(*m, canvas);
    BuildGarage(*m, canvas);
    BuildCustomize(*m, canvas, data);
    BuildTrackPanel(*m, canvas);
    BuildTopBar(*m, canvas);
    BuildThemeSelection(*m, canvas);
    BuildSettings(*m, canvas);
    BuildLoadingPanel(*m, canvas);
    BuildOverlays(*m);
}
