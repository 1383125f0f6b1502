/*
 * Gives menu tests a controller that they wire and step by hand. The constructor installs the
 * preference store and makes a world; Build then creates the controller and fills in its parts,
 * and Run, Frames or SettleFade move time on. Fresh replaces the world but keeps the store, which
 * plays a restart, while FreshInstall empties the store as well. The menu, themes and grid
 * pointers belong to the world Build ran in, so after either call a test must Build again before
 * it uses the helpers that read them. ResetStatics and Tex do not depend on the fixture.
 */
#pragma once
// A menu controller wired to plain objects: every panel, label, badge, button and settings widget
// it knows, 18 bikes on a turntable root, small colour and rim lists and three careers, in a
// headless world with a memory-only preference store. The statics are put back to their initial
// values first, as at the start of the app.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "flow/LoadingScene.h"
#include "menu/AttentionPulse.h"
#include "menu/DeviceInfoSource.h"
#include "menu/MenuManager.h"
#include "menu/ModeSelectionHandler.h"
#include "menu/lvlSelectionhandler.h"
#include "platform/app/Application.h"
#include "platform/core/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Ui.h"
#include "state/PlayerData.h"

namespace menutest {

constexpr float kFrame = 1.0f / 60.0f;  // s

// These values live as long as the process, so one test's career, level or wallet would otherwise
// leak into the next. A static that the menu code gains later needs its initial value here too.
// Call it before the new scene starts, or it would clear the running controller's pointer.
inline void ResetStatics() {
    MenuManager::mee = nullptr;
    MenuManager::CurrentLevel = 1;
    MenuManager::CurrentLevelReward = 1;
    MenuManager::ComingForLevels = false;
    MenuManager::ComingForMode = false;
    MenuManager::Mcount = 0;
    ModeSelectionHandler::CurrentMode = 1;
    ModeSelectionHandler::ModeCheck = false;
    LoadingScene::NextScene.clear();
    PlayerData::currency = 0;
}

// Makes a new texture on each call, so two calls with the same name still give different pointers;
// compare names when the picture matters and pointers when the identity does.
inline std::shared_ptr<kv::Texture> Tex(const std::string& name) {
    auto t = std::make_shared<kv::Texture2D>(1, 1, false);
    t->name = name;
    return t;
}

// Bike i costs 1000 * i; bikes 0 and 1 are free. Colours: ID 0 free, ID 3 at 500, ID 7 at 700;
// rims: ID 0 free, ID 2 at 300. Track i of career c pays 100 * (c + 1) + i.
class MenuRig : public ::testing::Test {
protected:
    // The store is installed before the world is made, so nothing that starts in the world can
    // reach another store.
    MenuRig() {
        kv::PlayerPrefs::SetStore(&prefs);
        Fresh();
    }
    // A new run of the app on the same store: new world, statics back to their initial values.
    void Fresh() {
        menu = nullptr;
        // The old world goes before the statics are reset, so anything its shutdown writes to them
        // is overwritten rather than carried into the new run.
        world.reset();
        ResetStatics();
        world.emplace();
        kv::AddEngineSubsystems(*world, {});
        kv::EventSystem::Ensure(*world)->SetScreenSize(1280, 720);
    }
    // A fresh install: the store emptied too.
    void FreshInstall() {
        // The world has to go before the store is emptied: its shutdown may still write, and those
        // values would otherwise survive into the supposedly empty install. The reset inside Fresh
        // then finds no world and does nothing.
        world.reset();
        prefs.DeleteAll();
        Fresh();
    }
    ~MenuRig() override {
        // The world is taken down while the store is still installed, because its shutdown may
        // write. The store is detached last: prefs dies after this body, and the global pointer
        // must not outlive it.
        world.reset();
        DeviceInfoSource::ClearOverride();
        kv::PlayerPrefs::SetStore(nullptr);
    }

    // Builds the controller; `configure` runs before it wakes (as the scene data would).
    MenuManager* Build(const std::function<void(MenuManager&)>& configure = {}) {
        // The scope covers all the wiring below, so the controller wakes with its fields filled
        // instead of inside AddComponent.
        kv::World::BuildScope scope(*world);
        // Renewed on each Build and before Catalogue runs, which hands this one pointer to all the
        // bikes.
        rider = std::make_shared<kv::Material>();
        auto* root = kv::GameObject::Create("MenuManager");
        menu = root->AddComponent<MenuManager>();
        // Panels comes first because ThemeScreen and Strip hang their parts on the panels it
        // makes. The configure hook comes last so that a test can replace anything set up here.
        Panels(*menu);
        Widgets(*menu);
        Catalogue(*menu);
        ThemeScreen(*menu);
        Strip(*menu);
        if (configure) configure(*menu);
        return menu;
    }

    void Run(float seconds) { world->RunFor(seconds, kFrame); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame(kFrame);
    }
    // Runs until the overlay is clear again after a fade.
    void SettleFade() {
        // A fade that was only just asked for may still have an alpha of 0, and the wait below
        // would then end at once. Two frames let it begin. The wait gives up after 10 s and passes
        // straight through when there is no overlay.
        Frames(2);
        world->RunUntil([&] { return !menu->screenFade || menu->screenFade->color().a <= 0.0f; }, 10.0f,
                        kFrame);
        Frames(1);
    }
    // Reads the object's own flag, not its parents': a child that is switched on inside a hidden
    // panel still counts as active.
    bool Active(const kv::Ref<kv::GameObject>& go) const { return go && go->activeSelf(); }
    std::string Label(const kv::Ref<kv::Text>& t) const { return t ? t->text() : "<none>"; }
    kv::GameObject* Bike(int i) { return menu->menuVehicles()[static_cast<size_t>(i)].vehicle; }

    // Levels count from 1 and children from 0, so level 1 is child 0 and level 20 is child 19.
    kv::GameObject* LevelButton(int level) {
        return grid->ALlLevelObj->transform()->GetChild(level - 1)->gameObject();
    }
    // The child must be 6 to 10, the parts to which Strip gives a Text.
    std::string LevelText(int level, int child) {
        return LevelButton(level)
            ->transform()
            ->GetChild(child)
            ->gameObject()
            ->GetComponent<kv::Text>()
            ->text();
    }
    // Follows the layout made in Strip: part 4 is the play button, and its first child is the
    // caption.
    std::string Caption(int level) {
        return LevelButton(level)
            ->transform()
            ->GetChild(4)
            ->GetChild(0)
            ->gameObject()
            ->GetComponent<kv::Text>()
            ->text();
    }
    bool Attention(int level) { return LevelButton(level)->GetComponent<AttentionPulse>()->enabled(); }
    float StripX() { return grid->ALlLevelObj->transform()->localPosition().x; }

    kv::PrefStore prefs;  // before the world: its shutdown may still write
    std::optional<kv::World> world;
    MenuManager* menu = nullptr;
    ModeSelectionHandler* themes = nullptr;
    lvlSelectionhandler* grid = nullptr;
    std::shared_ptr<kv::Material> rider = std::make_shared<kv::Material>();

private:
    // Without a parent the object stands at the root. The RectTransform is ensured for every node,
    // so that the panels and widgets can be laid out as UI.
    static kv::GameObject* Node(const std::string& name, kv::GameObject* parent = nullptr) {
        auto* go = kv::GameObject::Create(name, parent ? parent->transform() : nullptr);
        kv::RectTransform::Ensure(go);
        return go;
    }
    static kv::Text* Text(const std::string& name) { return Node(name)->AddComponent<kv::Text>(); }
    static kv::Image* Image(const std::string& name) { return Node(name)->AddComponent<kv::Image>(); }
    static kv::Button* Button(const std::string& name) {
        auto* go = Node(name);
        go->AddComponent<kv::Image>();
        return go->AddComponent<kv::Button>();
    }
    // Puts an Image and W on one object and adds no child parts, so tests drive the widget through
    // its component.
    template <class W>
    static W* Widget(const std::string& name) {
        auto* go = Node(name);
        go->AddComponent<kv::Image>();
        return go->AddComponent<W>();
    }

    // The panels are made as roots side by side, so hiding one leaves the others' state alone. The
    // prompt alone starts hidden.
    void Panels(MenuManager& m) {
        m.mainPanel = Node("mainPanel");
        m.vehicleSelectPanel = Node("vehicleSelectPanel");
        m.ModeSelectPanel = Node("ModeSelectPanel");
        m.ThemeSelection = Node("ThemeSelection");
        m.trackSelectPanel = Node("trackSelectPanel");
        m.customizePanel = Node("customizePanel");
        m.settingsPanel = Node("settingsPanel");
        m.loadingPanel = Node("loadingPanel");
        m.vehicleStats = Node("vehicleStats");
        m.colorsPanel = Node("colorsPanel");
        m.promptPanel = Node("promptPanel");
        for (const char* n : {"CareerA", "CareerB", "FreeA", "FreeB"}) m.RaceButtons.push_back(Node(n));
        // The theme panel is reachable both by its own field and as the single entry of modes; the
        // two refer to the same object.
        m.modes.push_back(m.ThemeSelection);
        m.HandImage = Node("HandImage");
        m.promptPanel->SetActive(false);
    }

    void Widgets(MenuManager& m) {
        m.playerCurrency = Text("playerCurrency");
        m.menuState = Text("menuState");
        m.vehicleName = Text("vehicleName");
        m.itemPrice = Text("itemPrice");
        m.promptTitle = Text("promptTitle");
        m.promptText = Text("promptText");
        m.locked = Image("locked");
        m.cart = Image("cart");
        m.screenFade = Image("screenFade");
        // Starts fully transparent, which SettleFade reads as no fade in progress.
        m.screenFade->SetColor({0, 0, 0, 0});
        // Both fields of each arrow share one button, as they do in the built scene, so a change
        // made through one shows through the other.
        m.nextArrow = m.VnextArrow = Button("NextArrow");
        m.prevArrow = m.VprevArrow = Button("PreviousArrow");
        m.buyVehicleButton = Button("Buy");
        m.customizeButton = Button("Customize");
        m.shareUnlockBtn = Button("SharetoUnlock");
        m.apply = Button("ApplyCustomizationChanges");
        m.buy = Button("BuyCustomization");
        m.accept = Button("AcceptPrompt");
        m.cancel = Button("ClosePromptPanel");
        m.speed = Image("speed");
        m.accel = Image("accel");
        m.handling = Image("handling");
        m.braking = Image("braking");
        // Emptied so that any fill a test reads later was put there by the menu.
        for (kv::Image* bar : {m.speed.get(), m.accel.get(), m.handling.get(), m.braking.get()})
            bar->SetFillAmount(0);
        m.masterTouchSenstivity = Widget<kv::Slider>("masterTouchSenstivity");
        m.masterTiltSenstivity = Widget<kv::Slider>("masterTiltSenstivity");
        m.graphicLevel = Widget<kv::Dropdown>("graphicLevel");
        m.graphicLevel->AddOptions({"Low", "Medium", "High", "Ultra"});
        m.mobileTouchSteer = Widget<kv::Toggle>("mobileTouchSteer");
        m.mobileTiltSteer = Widget<kv::Toggle>("mobileTiltSteer");
        m.mobileAutoAcceleration = Widget<kv::Toggle>("mobileAutoAcceleration");
        m.playerName = Widget<kv::InputField>("playerName");
        // Sets the text without firing the change event, so no listener takes this for a name the
        // player typed.
        m.playerName->SetTextWithoutNotify("Rider");
    }

    // Values rise or fall with the index so that a mix-up between bikes shows. Bike 3 costs 3000
    // and has speed 0.15, handling 0.85 and a top speed of 119; bike 17 has 0.85, 0.15 and 161.
    void Catalogue(MenuManager& m) {
        MenuLists& l = *m.lists;
        auto* vehicles = kv::GameObject::Create("Vehicles");
        for (int i = 0; i < MenuManager::kVehicleCount; ++i) {
            MenuVehicle v;
            v.name = "Bike " + std::to_string(i);
            v.resourceName = "Sportbike_" + std::to_string(i + 1);
            auto* go = kv::GameObject::Create("Bike" + std::to_string(i), vehicles->transform());
            kv::GameObject::Create("Body", go->transform());
            // Bikes start inactive and 15 units down, so a test can tell the one the menu has
            // shown and raised from the rest.
            go->transform()->SetLocalPosition({0.0f, -15.0f, 0.0f});
            go->SetActive(false);
            v.vehicle = go;
            v.price = 1000 * i;
            v.unlocked = i < 2;
            v.PersonBody = rider;
            // Body and rims get a material per bike, unlike the shared rider, so painting one bike
            // leaves the others as they were. The stock texture names carry the bike's index.
            v.vehicleBody = std::make_shared<kv::Material>();
            v.vehicleBody->SetMainTexture(Tex("stockBody" + std::to_string(i)));
            v.VehicleRims = std::make_shared<kv::Material>();
            v.VehicleRims->SetMainTexture(Tex("stockRim" + std::to_string(i)));
            v.speed = 0.05f * i;
            v.acceleration = 0.5f;
            v.handling = 1.0f - 0.05f * i;
            v.braking = 0.25f;
            l.menuVehicles.push_back(v);
            l.PersonMaterial.push_back(Tex("rider" + std::to_string(i)));
            l.BikeMaxSpeed.push_back(110 + 3 * i);
        }
        // The IDs leave gaps on purpose of telling them from positions: "Red" is entry 1 but has
        // ID 3, so code that takes one for the other picks the wrong item.
        l.bodyColors = {Item("Factory", 0, 0, "color0"), Item("Red", 3, 500, "color3"),
                        Item("Gold", 7, 700, "color7")};
        l.rims = {Item("Stock", 0, 0, "rim0"), Item("Chrome", 2, 300, "rim2")};
        // The reference makes the pushes land in the chosen career's own list. Laps cycle through
        // 2, 3, 4 and opponents alternate between 3 and 4: track 5 of the second career is an
        // Elimination with 4 laps, 4 opponents and a price of 205.
        for (int c = 0; c < 3; ++c) {
            auto& list = c == 0 ? l.menuTracks : c == 1 ? l.menuBeachTracks : l.menuCityTracks;
            for (int i = 0; i < MenuManager::kLevelCount; ++i) {
                MenuTrack t;
                t.name = "T" + std::to_string(c) + "-" + std::to_string(i);
                t.raceType = i % 2 ? RaceType::Elimination : RaceType::Circuit;
                t.aiDifficulty = AiDifficulty::Easy;
                t.laps = 2 + i % 3;
                t.aiCount = 3 + i % 2;
                t.price = 100 * (c + 1) + i;
                t.image = "picture" + std::to_string(c);
                list.push_back(t);
            }
        }
    }

    void ThemeScreen(MenuManager& m) {
        themes = m.ThemeSelection->AddComponent<ModeSelectionHandler>();
        // The three lists run in step, with Beach at index 0 and City at index 1. There are two
        // entries for three careers, because the first career has no lock.
        for (const char* theme : {"Beach", "City"}) {
            themes->LockImage.push_back(Node(std::string("LockImage") + theme, m.ThemeSelection));
            themes->lockBrakeAnimImage.push_back(
                Node(std::string("lockBrakeAnimImage") + theme, m.ThemeSelection));
            themes->btnTxt.push_back(
                Node(std::string("btnTxt") + theme, m.ThemeSelection)->AddComponent<kv::Text>());
        }
        themes->infoTxt = Node("infoTxt", m.ThemeSelection)->AddComponent<kv::Text>();
        themes->infoTxt->gameObject()->SetActive(false);
        themes->modeUnlockedPopup = Node("modeUnlockedPopup", m.ThemeSelection);
        themes->modeUnlockedPopup->SetActive(false);
        themes->modeDesctiptionText =
            Node("modeDesctiptionText", themes->modeUnlockedPopup)->AddComponent<kv::Text>();
    }

    // 20 level buttons with the child layout the grid expects.
    void Strip(MenuManager& m) {
        grid = m.trackSelectPanel->AddComponent<lvlSelectionhandler>();
        auto* strip = Node("ALlLevelObj", m.trackSelectPanel);
        // The strip starts away from the origin, so StripX reads 120 until something moves it.
        strip->transform()->SetLocalPosition({120.0f, 30.0f, 0.0f});
        grid->ALlLevelObj = strip;
        for (int i = 0; i < lvlSelectionhandler::kLevels; ++i) {
            auto* button = Node("Level" + std::to_string(i + 1), strip);
            button->AddComponent<kv::Image>();
            button->AddComponent<AttentionPulse>();
            // Eleven parts, 0 to 10; the texts sit on 6 to 10. The grid finds its parts by
            // position, so inserting a child in between would shift those after it.
            for (int c = 0; c <= 10; ++c) {
                auto* child = Node("Part" + std::to_string(c), button);
                if (c >= 6) child->AddComponent<kv::Text>();
            }
            auto* play = button->transform()->GetChild(4)->gameObject();
            play->AddComponent<kv::Button>();
            Node("Caption", play)->AddComponent<kv::Text>();
        }
    }

    // Makes one texture for each bike, named after the item and the bike: "color3-5" is Red on
    // bike 5. The "Bike 5" entry name equals the vehicle's name in Catalogue, so the two have to
    // change together.
    VisualUpgrade Item(const std::string& name, int id, int price, const std::string& tex) {
        VisualUpgrade u;
        u.name = name;
        u.ID = id;
        u.price = price;
        u.priceText = Text("priceText" + name);
        for (int b = 0; b < MenuManager::kVehicleCount; ++b)
            u.visualUpgrade.push_back({"Bike " + std::to_string(b), Tex(tex + "-" + std::to_string(b))});
        return u;
    }
};

}  // namespace menutest
