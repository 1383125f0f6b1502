/*
 * Creates the objects a race scene is assembled from and stores them in the managers that will use
 * them. The main container comes back switched off with its managers already inside, the help
 * builder fills fields of the level manager it is given, and the template builder appends bikes to
 * the lists of the race manager it is given. Bike templates, pointers, the name tag, the help
 * pop-up and the hints are all left inactive, so none of them shows until other code switches it
 * on. The order of the appended bikes and help pages matters, because position in the list is what
 * ties an entry to its number.
 */
#include "scenes/RaceSceneParts.h"

#include <cstdio>
#include <string>

#include "content/BikeStyles.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/TextMesh.h"
#include "race/DataLoader.h"
#include "race/Levelmanager.h"
#include "race/ProgressTracker.h"
#include "race/RaceManager.h"
#include "race/RankManager.h"
#include "race/Statistics.h"
#include "scenes/RaceCamerasBuild.h"
#include "scenes/RaceControlsBuild.h"
#include "scenes/RaceEndBuild.h"
#include "scenes/RaceHudBuild.h"
#include "scenes/RaceMarkersBuild.h"
#include "scenes/UiBuild.h"
#include "state/Texts.h"
#include "vehicle/MotorbikeTemplate.h"
#include "vehicle/MotorbikeTuning.h"
#include "vehicle/Motorbike_Controller.h"
#include "vehicle/OpponentControl.h"
#include "vehicle/PlayerControl.h"

using ui::Place;

namespace racescene {

namespace {

constexpr int kHelpSortOrder = 20;  // above the HUD and the touch controls
constexpr int kHelpPages = 5;
// Built into the pointer's mesh rather than its transform, so a pointer placed at the racer's own
// position already floats at this height.
constexpr float kPointerHeight = 30.0f;  // m above the racer: seen by the minimap camera
constexpr float kPointerSize = 8.0f;     // m across

// Bike models and rider suits of the opponents: every one different.
constexpr int kOpponentModels[kOpponentTemplates] = {3, 7, 10, 12, 15, 16};
// Read with the same index as the models above: the first opponent gets model 3 with paint 2, the
// second model 7 with paint 5. When kOpponentTemplates grows, extend both lists, since C++ fills
// missing entries with 0 and the added opponents would all share model 0 and paint 0.
constexpr int kOpponentPaints[kOpponentTemplates] = {2, 5, 8, 11, 1, 6};

// Called last, once the object has its components: it hangs the object under the templates' root,
// keeping its local placement, and switches it off. Returning the same object lets callers build
// and store it in one expression.
kv::GameObject* Template(kv::GameObject* go, kv::GameObject* parent) {
    go->transform()->SetParent(parent->transform(), false);
    go->SetActive(false);
    return go;
}

// Gives player and opponent bikes alike the components that hold race figures and progress. The
// recorded vehicle name is the style's name, not the name of the game object, so "PlayerBike03" is
// recorded under whatever style 3 is called.
void MakeRacer(Motorbike_Controller* bike, const std::string& vehicleName) {
    kv::GameObject* go = bike->gameObject();
    auto* record = go->AddComponent<Statistics>();
    record->racerDetails.vehicleName = vehicleName;
    go->AddComponent<ProgressTracker>();
}

// Indices past the end of the style list wrap round: with 10 styles, model 12 gets the name of
// style 2. The empty test has to come first, because a remainder by a size of zero is undefined.
// Models must not be negative, as the cast would turn them into huge indices.
std::string BikeName(int model) {
    const auto& styles = content::BikeStyles();
    if (styles.empty()) return "Bike";
    return styles[static_cast<size_t>(model) % styles.size()].name;
}

// With a size of 8 the half width is 4, so the corners lie at (-4, 30, -4), (0, 30, 4) and (4, 30,
// -4), the tip being the one at +z.
kv::GameObject* Pointer(const char* name, const kv::Color& color, kv::GameObject* parent) {
    kv::MeshBuilder b;
    b.SetColor(color);
    float h = kPointerSize * 0.5f;
    // An arrow head lying flat, pointing along the racer's heading (+z).
    b.AddTriangle({-h, kPointerHeight, -h}, {0, kPointerHeight, h}, {h, kPointerHeight, -h});
    auto m = std::make_shared<kv::Material>(kv::Shader::Unlit());
    m->SetColor(color);
    // A single flat triangle has no thickness, so it is drawn from both sides and does not vanish
    // when its back faces the camera.
    m->doubleSided = true;
    kv::GameObject* go = kv::GameObject::Create(name);
    go->AddComponent<kv::MeshRenderer>(b.Build(name), m);
    return Template(go, parent);
}

kv::GameObject* NameTag(kv::GameObject* parent) {
    kv::GameObject* go = kv::GameObject::Create("RacerNameTag");
    auto* text = go->AddComponent<kv::TextMesh>();
    text->characterSize = 0.12f;
    text->fontSize = 40;
    text->anchor = kv::TextAnchor::MiddleCenter;
    text->alignment = kv::TextMesh::Alignment::Center;
    return Template(go, parent);
}

// The number n picks both the object names and the texts: n = 2 reads "raceHelp.page2.title" and
// "raceHelp.page2.body". Pages are appended in call order, so page n ends up at index n - 1 of the
// list.
void HelpPage(kv::GameObject* popup, int n, std::vector<kv::Ref<kv::GameObject>>& pages) {
    std::string key = "raceHelp.page" + std::to_string(n);
    kv::GameObject* page = ui::Node(popup, "HelpPage" + std::to_string(n), Place::Fill());
    ui::Label(page, "helpTitle" + std::to_string(n), Texts::Get(key + ".title"),
              Place::Centre(0, 250, 1100, 110), 70, ui::theme::kGold, true);
    ui::Label(page, "helpBody" + std::to_string(n), Texts::Get(key + ".body"),
              Place::Centre(0, 40, 1100, 300), 42, ui::theme::kText);
    page->SetActive(false);
    pages.emplace_back(page);
}

}  // namespace

kv::GameObject* BuildMainContainer() {
    kv::GameObject* main = kv::GameObject::Create("MainContainer");
    // Switched off before the managers are added, so they sit under an inactive parent while their
    // fields, such as loadRacePreferences, are still being set.
    main->SetActive(false);
    kv::GameObject* managerObject = kv::GameObject::Create("RaceManager", main->transform());
    auto* race = managerObject->AddComponent<RaceManager>();
    race->loadRacePreferences = true;  // the menu's hand-off decides the race
    managerObject->AddComponent<DataLoader>();
    kv::GameObject::Create("RankManager", main->transform())->AddComponent<RankManager>();
    return main;
}

void BuildHelp(Levelmanager& level) {
    kv::GameObject* canvas = ui::Canvas("LevelHelp", kHelpSortOrder);
    kv::Image* shade = ui::Panel(canvas, "HelpPopup", Place::Centre(0, 0, 1300, 760), ui::theme::kPanel);
    kv::GameObject* popup = shade->gameObject();
    for (int n = 1; n <= kHelpPages; ++n) HelpPage(popup, n, level.HelpPages);
    // Starts with no text; the level manager keeps the label so that the wording can be set later.
    level.helpCloseTxt =
        ui::Label(popup, "helpCloseTxt", "", Place::Centre(0, -190, 900, 80), 44, ui::theme::kSecondary);
    // The button keeps a reference rather than the bare address and tests it at the moment of the
    // click, so a click without a level manager does nothing.
    kv::Ref<Levelmanager> self = &level;
    ui::Button(popup, "ClosePop", Texts::Get("raceHelp.close"), Place::Centre(0, -300, 420, 110), [self] {
        if (self) self->ClosePop(self->gameObject());
    });
    popup->SetActive(false);
    // The two hints hang on the canvas, not on the pop-up, so they can be shown while the pop-up
    // is closed.
    kv::Text* accel =
        ui::Label(canvas, "AccelrateHelp", Texts::Get("raceHelp.accelerate"),
                  Place::Anchored({1.0f, 0.0f}, -680, 640, 620, 90), 40, ui::theme::kGold, true);
    accel->gameObject()->SetActive(false);
    level.AccelrateHelp = accel->gameObject();
    kv::Text* tilt = ui::Label(canvas, "help1obj", Texts::Get("raceHelp.tilt"),
                               Place::Centre(0, -120, 900, 90), 44, ui::theme::kGold, true);
    tilt->gameObject()->SetActive(false);
    level.help1obj = tilt->gameObject();
}

// The tuning is loaded once and shared by all the bikes, so player and opponents start from the
// same handling figures and differ in look and in who steers.
void BuildTemplates(RaceManager& race) {
    kv::GameObject* templates = kv::GameObject::Create("Templates");
    MotorbikeTuning tuning = MotorbikeTuning::LoadOrDefault(MotorbikeTuning::DefaultPath());
    for (int i = 0; i < kPlayerBikes; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "PlayerBike%02d", i);
        MotorbikeLook look;
        // The loop index is both the model and the position in playerCar, so entry 5 is bike model
        // 5. Reordering or skipping an entry would hand the player a different bike from the one
        // its index stands for.
        look.model = i;
        Motorbike_Controller* bike = CreateMotorbike(name, tuning, look);
        bike->gameObject()->tag = "Player";
        bike->IsAi = false;
        bike->enableNitro = true;
        MakeRacer(bike, BikeName(i));
        bike->gameObject()->AddComponent<PlayerControl>()->bike_controller = bike;
        race.playerCar.emplace_back(Template(bike->gameObject(), templates));
    }
    for (int i = 0; i < kOpponentTemplates; ++i) {
        MotorbikeLook look;
        look.model = kOpponentModels[i];
        look.paint = kOpponentPaints[i];
        // Suits simply follow the opponent's index, 0 to 5, which keeps the six riders apart
        // without another table.
        look.suit = i;
        Motorbike_Controller* bike = CreateMotorbike("Opponent" + std::to_string(i + 1), tuning, look);
        bike->IsAi = true;
        bike->enableNitro = true;
        MakeRacer(bike, BikeName(look.model));
        bike->gameObject()->AddComponent<OpponentControl>();
        race.opponentCars.emplace_back(Template(bike->gameObject(), templates));
    }
    race.racerName = NameTag(templates);
    race.playerPointer = Pointer("PlayerPointer", kv::Color(0.1f, 0.85f, 1.0f), templates);
    race.opponentPointer = Pointer("OpponentPointer", kv::Color(1.0f, 0.35f, 0.15f), templates);
}

void BuildRaceUi(kv::Scene& scene) {
    BuildRaceHud(scene);
    BuildRaceEndPanels(scene);  // wires the HUD's panel fields: after the HUD
    BuildRaceMarkers(scene);
    BuildRaceCameras(scene);
    BuildRaceControls(scene);
}

}  // namespace racescene
