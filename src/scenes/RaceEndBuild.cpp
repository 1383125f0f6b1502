/*
 * Builds the screens shown when a race ends or is paused, and ties their buttons to the code that
 * acts on them. BuildRaceEndPanels needs a RaceUI already in the scene; it adds RaceEndPanels to
 * that object, makes one canvas and passes all three through the builder functions. Each builder
 * creates its widgets and stores references to them in RaceUI, RaceEndPanels or PauseHandler,
 * which later fill in the texts and show or hide the screens. Clicks travel the other way, through
 * callbacks that hold a kv::Ref to their target. Screens start hidden, and the order in which they
 * are built decides which one covers another.
 */
#include "scenes/RaceEndBuild.h"

#include <string>

#include "ads/VideoController.h"
#include "content/UiSprites.h"
#include "flow/SceneNames.h"
#include "hud/RaceEndPanels.h"
#include "hud/RaceUI.h"
#include "menu/MenuManager.h"
#include "menu/PauseHandler.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/QualitySettings.h"
#include "race/RaceManager.h"
#include "scenes/UiBuild.h"
#include "state/Texts.h"
#include "vehicle/Motorbike_Controller.h"

using kv::GameObject;
using kv::TextAnchor;
using ui::Place;
namespace sprites = content::sprites;

namespace {

// Layout in canvas units of the 1920x1080 reference.
constexpr int kEndSortingOrder = 25;  // above the HUD (0), the touch controls (5) and the level help (20)
// Size of the race-complete card only; the other screens pass their own width and height to
// Screen().
constexpr float kCardWidth = 1240.0f, kCardHeight = 900.0f;
constexpr float kRowHeight = 56.0f;
constexpr float kTableTop = 250.0f;  // first results row's centre above the card's centre
constexpr float kButtonWidth = 280.0f, kButtonHeight = 96.0f;
constexpr float kButtonsY = -360.0f;  // button row's centre below the card's centre
constexpr float kSliderWidth = 520.0f, kSettingRowHeight = 90.0f;
// Taken from RaceEndPanels, so the number of rows built here follows its limit.
constexpr int kResultRows = RaceEndPanels::kMaxResultRows;
constexpr float kVolumeMax = 1.0f, kTouchMax = 1.0f, kTiltMax = 0.05f;  // slider ranges

const kv::Color kShade{0.0f, 0.0f, 0.0f, 0.55f};
const kv::Color kRowBack{0.03f, 0.04f, 0.10f, 0.55f};
const kv::Color kFail{0.85f, 0.16f, 0.12f, 1.0f};
const kv::Color kGood{0.16f, 0.72f, 0.30f, 1.0f};
const kv::Color kSilver{0.78f, 0.80f, 0.86f, 1.0f};
const kv::Color kBronze{0.80f, 0.50f, 0.25f, 1.0f};

// Adds this file's key prefix, so T("menu") looks up "raceEndUi.menu".
const std::string& T(const std::string& key) {
    return Texts::Get("raceEndUi." + key);
}

// A full-screen shade with a centred card; returns the card.
GameObject* Screen(GameObject* canvas, const std::string& name, float w, float h) {
    GameObject* screen = ui::Panel(canvas, name, Place::Fill(), kShade, "")->gameObject();
    // The card has to stay the first child of the shade, because Card() finds it by index 0.
    ui::Panel(screen, name + "Card", Place::Centre(0, 0, w, h), ui::theme::kPanel, sprites::kPanel);
    // Hidden before the callers add their content, so components put on the screen itself do not
    // wake until it is first shown.
    screen->SetActive(false);
    // This is the full-screen object, which callers store so that shade and card are shown and
    // hidden together; they get the card itself from Card().
    return screen;
}

// Works only on an object made by Screen(), whose child 0 is the card.
GameObject* Card(GameObject* screen) {
    return screen->transform()->GetChild(0)->gameObject();
}

// Spreads `count` buttons evenly around the card's centre, 310 units apart (280 wide plus a gap of
// 30). Four buttons stand at -465, -155, 155 and 465; three stand at -310, 0 and 310.
float ButtonX(int index, int count) {
    return (static_cast<float>(index) - static_cast<float>(count - 1) * 0.5f) * (kButtonWidth + 30.0f);
}

// Builds the heading line and the empty result rows, and appends each row's labels to
// hud.raceResults in order, so on a list that starts empty entry 0 is the top row.
void ResultRows(GameObject* panel, RaceUI& hud) {
    // The headings are children of the panel and the cells are children of their row. Both can use
    // the same x values because each row is centred at x = 0 on the panel.
    const float cols[] = {-520, -300, 60, 300, 480};  // position, name, bike, best lap, total
    const char* heads[] = {"colPos", "colName", "colBike", "colBest", "colTotal"};
    // The headings stand one row height above the first row, at y = 306.
    for (int c = 0; c < 5; ++c)
        ui::Label(panel, std::string("head") + heads[c], T(heads[c]),
                  Place::Centre(cols[c], kTableTop + kRowHeight, 220, 50), 28, ui::theme::kTextDim, true);
    for (int i = 0; i < kResultRows; ++i) {
        const std::string n = std::to_string(i + 1);
        // Rows run downwards: 250 for the first, 194 for the second, then 56 less each time.
        const float y = kTableTop - static_cast<float>(i) * kRowHeight;
        // Six units shorter than the row step, which leaves a thin gap between neighbouring rows.
        GameObject* row = ui::Panel(panel, "resultRow" + n, Place::Centre(0, y, 1160, kRowHeight - 6),
                                    kRowBack, sprites::kPanel)
                              ->gameObject();
        RacerInfoUI r;
        r.position = ui::Label(row, "resultPos" + n, "", Place::Centre(cols[0], 0, 80, 50), 32,
                               ui::theme::kGold, true);
        r.name = ui::Label(row, "resultName" + n, "", Place::Centre(cols[1], 0, 340, 50), 30,
                           ui::theme::kText, true);
        r.vehicleName =
            ui::Label(row, "resultBike" + n, "", Place::Centre(cols[2], 0, 260, 50), 26, ui::theme::kTextDim);
        r.bestLapTime =
            ui::Label(row, "resultBest" + n, "", Place::Centre(cols[3], 0, 200, 50), 28, ui::theme::kText);
        r.totalTime =
            ui::Label(row, "resultTotal" + n, "", Place::Centre(cols[4], 0, 200, 50), 28, ui::theme::kText);
        // Rider and bike names are shown as plain text, so a name containing something like a
        // markup tag appears as written instead of changing the label's style.
        for (const kv::Ref<kv::Text>* l : {&r.name, &r.vehicleName}) (*l)->supportRichText = false;
        // The row is copied into the list, so its labels must be set before this point.
        hud.raceResults.push_back(r);
    }
}

void DriftRows(GameObject* panel, RaceEndPanels& end) {
    RaceEndPanels::DriftResults& d = end.driftResults;
    d.totalPoints =
        ui::Label(panel, "driftTotal", "", Place::Centre(0, 250, 900, 70), 48, ui::theme::kGold, true);
    d.driftRaceTime = ui::Label(panel, "driftTime", "", Place::Centre(0, 170, 900, 60), 36);
    d.bestDrift = ui::Label(panel, "driftBest", "", Place::Centre(0, 100, 900, 60), 36);
    d.longestDrift = ui::Label(panel, "driftLongest", "", Place::Centre(0, 30, 900, 60), 36);
    // The three medals share one position and cover each other while more than one is active, so
    // each is handed over as an object that can be switched on its own.
    d.gold =
        ui::Panel(panel, "medalGold", Place::Centre(0, -70, 110, 110), ui::theme::kGold, sprites::kCircle)
            ->gameObject();
    d.silver = ui::Panel(panel, "medalSilver", Place::Centre(0, -70, 110, 110), kSilver, sprites::kCircle)
                   ->gameObject();
    d.bronze = ui::Panel(panel, "medalBronze", Place::Centre(0, -70, 110, 110), kBronze, sprites::kCircle)
                   ->gameObject();
}

// Placed directly on the card, outside the results and drift panels, so it stays visible whichever
// of the two is shown. Its labels are split between two owners: position and reward go to
// RaceEndPanels, the total and the level to RaceUI.
void RewardBlock(GameObject* card, RaceUI& hud, RaceEndPanels& end) {
    end.rewardTexts.RacePosTxt =
        ui::Label(card, "racePos", "", Place::Centre(-480, -170, 140, 120), 96, ui::theme::kGold, true);
    // Left-aligned right beside the large position number, so the tag stays close to it whatever
    // its length.
    end.rewardTexts.racePosTag = ui::Label(card, "racePosTag", "", Place::Centre(-390, -150, 80, 60), 40,
                                           ui::theme::kGold, true, TextAnchor::MiddleLeft);
    ui::Label(card, "rewardCaption", T("reward"), Place::Centre(-60, -135, 320, 50), 30, ui::theme::kTextDim);
    end.rewardTexts.rewardCurrency =
        ui::Label(card, "rewardCurrency", "", Place::Centre(-60, -195, 320, 70), 56, kGood, true);
    ui::Label(card, "totalCaption", T("total"), Place::Centre(300, -135, 320, 50), 30, ui::theme::kTextDim);
    hud.TotalCurrencytxt =
        ui::Label(card, "TotalCurrency", "", Place::Centre(300, -195, 320, 70), 44, ui::theme::kText, true);
    // Stands at the height of the card's title, near the right edge, not with the reward figures.
    hud.Currentlvltxt =
        ui::Label(card, "Currentlvl", "", Place::Centre(480, 390, 240, 50), 32, ui::theme::kTextDim);
}

// A separate screen on the canvas rather than part of the complete card, so it can be shown over
// that card and hidden without touching it.
void DoubleOffer(GameObject* canvas, RaceUI& hud, RaceEndPanels& end) {
    GameObject* pop = Screen(canvas, "DoubleRewardPopup", 900, 520);
    GameObject* card = Card(pop);
    ui::Label(card, "doubleTitle", T("doubleTitle"), Place::Centre(0, 170, 820, 80), 52, ui::theme::kGold,
              true);
    hud.doubleCoinsTxt = ui::Label(card, "doubleCoins", "", Place::Centre(0, 50, 820, 120), 90, kGood, true);
    // The callback tests its reference before the call, so a click does nothing once the panels
    // are gone.
    ui::Button(card, "WatchVideoButton", T("watchVideo"), Place::Centre(-180, -160, 320, kButtonHeight),
               [e = kv::Ref<RaceEndPanels>(&end)] {
                   if (e) e->doubleMyScoreWithVideo();
               });
    ui::Button(
        card, "SkipDoubleButton", T("noThanks"), Place::Centre(180, -160, 320, kButtonHeight),
        [e = kv::Ref<RaceEndPanels>(&end)] {
            if (e) e->doubleMyScore_Skip();
        },
        ui::theme::kTextDim);
    hud.preLCScoreDoublePopup = pop;
}

}  // namespace

namespace {

// Wraps a RaceEndPanels method without arguments as a click handler. It keeps a kv::Ref instead of
// the plain reference it was given, because the handler outlives this call and the panels might
// not.
template <class Method>
std::function<void()> Call(RaceEndPanels& end, Method method) {
    return [e = kv::Ref<RaceEndPanels>(&end), method] {
        if (e) (e.get()->*method)();
    };
}

void CompleteScreen(GameObject* canvas, RaceUI& hud, RaceEndPanels& end) {
    GameObject* screen = Screen(canvas, "RaceCompletePanel", kCardWidth, kCardHeight);
    GameObject* card = Card(screen);
    ui::Label(card, "completeTitle", T("completeTitle"), Place::Centre(0, 390, 900, 90), 64, ui::theme::kGold,
              true);
    GameObject* results = ui::Node(card, "raceResultsPanel", Place::Fill());
    ResultRows(results, hud);
    GameObject* drift = ui::Node(card, "driftResultsPanel", Place::Fill());
    DriftRows(drift, end);
    // Both panels fill the same card, so one has to start hidden or the drift figures would be
    // drawn over the results table.
    drift->SetActive(false);
    hud.raceResultsPanel = results;
    hud.driftResultsPanel = drift;
    RewardBlock(card, hud, end);
    // Listed from left to right as they appear. The loop below uses the count 4 twice, as its
    // bound and for centring, so both must change along with this list.
    const struct {
        const char* name;
        const char* caption;
        void (RaceEndPanels::*method)();
        kv::Color color;
    } buttons[] = {
        {"DoubleRewardButton", "doubleReward", &RaceEndPanels::showPreLCScoreDouble, kGood},
        {"NextLevelButton", "nextLevel", &RaceEndPanels::NextLevel, ui::theme::kPrimary},
        {"RestartButton", "restart", &RaceEndPanels::Restart, ui::theme::kSecondary},
        {"MenuButton", "menu", &RaceEndPanels::MainMenu, ui::theme::kTextDim},
    };
    for (int i = 0; i < 4; ++i)
        ui::Button(card, buttons[i].name, T(buttons[i].caption),
                   Place::Centre(ButtonX(i, 4), kButtonsY, kButtonWidth, kButtonHeight),
                   Call(end, buttons[i].method), buttons[i].color);
    hud.raceCompletePanel = screen;
    // Built after the complete screen, so the offer is drawn on top of it.
    DoubleOffer(canvas, hud, end);
}

void TipsPage(GameObject* canvas, RaceUI& hud) {
    GameObject* page = Screen(canvas, "FailInfoPage", 1000, 560);
    GameObject* card = Card(page);
    // Sits on the page, which is still inactive, so the component wakes after MyInfo has been
    // filled.
    auto* info = page->AddComponent<FailBoostInfo>();
    ui::Label(card, "tipsTitle", T("tipsTitle"), Place::Centre(0, 200, 900, 80), 52, ui::theme::kGold, true);
    // The tips share one place and start hidden; the texts come from the keys "tip1" and "tip2",
    // and MyInfo keeps that order.
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i + 1);
        kv::Text* tip = ui::Label(card, "tip" + n, T("tip" + n), Place::Centre(0, 20, 880, 240), 38);
        tip->gameObject()->SetActive(false);
        info->MyInfo.push_back(tip->gameObject());
    }
    ui::Button(
        card, "CloseTipsButton", T("close"), Place::Centre(0, -200, kButtonWidth, kButtonHeight),
        [i = kv::Ref<FailBoostInfo>(info)] {
            if (i) i->close();
        },
        ui::theme::kTextDim);
    hud.FailInfoPage = page;
}

// The title and reason stay empty here and are filled through RaceUI, so one screen serves
// different kinds of failure.
void FailScreen(GameObject* canvas, RaceUI& hud, RaceEndPanels& end) {
    GameObject* screen = Screen(canvas, "FailRacePanel", 1100, 640);
    GameObject* card = Card(screen);
    hud.failTitle = ui::Label(card, "failTitle", "", Place::Centre(0, 200, 1000, 110), 84, kFail, true);
    hud.failReason = ui::Label(card, "failReason", "", Place::Centre(0, 70, 1000, 80), 40);
    const struct {
        const char* name;
        const char* caption;
        void (RaceEndPanels::*method)();
        kv::Color color;
    } buttons[] = {
        {"FailRestartButton", "restart", &RaceEndPanels::Restart, ui::theme::kPrimary},
        {"TipsButton", "tips", &RaceEndPanels::OpenFailBoostPage, ui::theme::kSecondary},
        {"FailMenuButton", "menu", &RaceEndPanels::MainMenu, ui::theme::kTextDim},
    };
    // The row stands at -170 instead of kButtonsY: this card reaches only 320 units below its
    // centre, so -360 would fall outside it.
    for (int i = 0; i < 3; ++i)
        ui::Button(card, buttons[i].name, T(buttons[i].caption),
                   Place::Centre(ButtonX(i, 3), -170, kButtonWidth, kButtonHeight),
                   Call(end, buttons[i].method), buttons[i].color);
    hud.failRacePanel = screen;
    TipsPage(canvas, hud);
}

// `name` serves both as text key and as the stem of the object names: "volume" reads
// "raceEndUi.volume" and makes "volumeCaption" and "volumeSlider". The range starts at 0.
kv::Slider* SettingSlider(GameObject* card, const std::string& name, float y, float max) {
    ui::Label(card, name + "Caption", T(name), Place::Centre(-330, y, 300, 60), 34, ui::theme::kText, false,
              TextAnchor::MiddleLeft);
    return ui::Slider(card, name + "Slider", Place::Centre(140, y, kSliderWidth, 44), 0.0f, max,
                      ui::theme::kSecondary);
}

void PauseSettings(GameObject* card, PauseHandler& pause) {
    // Runs down the card as rows are added: sliders at 250, 160 and 70, the toggles at -20, the
    // graphics list at -110.
    float y = 250.0f;
    pause.masterVolume = SettingSlider(card, "volume", y, kVolumeMax);
    // The step down happens inside the argument and stays in y for the rows after it, so moving or
    // removing one of these lines shifts what follows.
    pause.masterTouchSenstivity = SettingSlider(card, "touchSensitivity", y -= kSettingRowHeight, kTouchMax);
    pause.masterTiltSenstivity = SettingSlider(card, "tiltSensitivity", y -= kSettingRowHeight, kTiltMax);
    y -= kSettingRowHeight;
    pause.mobileTouchSteer =
        ui::Toggle(card, "TouchToggle", T("touch"), Place::Centre(-380, y, 220, 60), ui::theme::kPrimary);
    pause.mobileTiltSteer =
        ui::Toggle(card, "TiltToggle", T("tilt"), Place::Centre(-130, y, 220, 60), ui::theme::kPrimary);
    pause.mobileAutoAcceleration = ui::Toggle(card, "AutoAccelToggle", T("autoAccel"),
                                              Place::Centre(230, y, 440, 60), ui::theme::kPrimary);
    y -= kSettingRowHeight;
    ui::Label(card, "graphicsCaption", T("graphics"), Place::Centre(-330, y, 300, 60), 34, ui::theme::kText,
              false, TextAnchor::MiddleLeft);
    // The entries follow the order of QualitySettings::names(), so a chosen index is a position in
    // that list.
    pause.graphicLevel = ui::Dropdown(card, "GraphicsDropdown", Place::Centre(140, y, kSliderWidth, 64),
                                      kv::QualitySettings::names(), 32);
}

void PauseScreen(GameObject* canvas, RaceUI& hud, RaceEndPanels& end) {
    GameObject* screen = Screen(canvas, "PausePanel", 1400, 860);
    GameObject* card = Card(screen);
    // Added to the canvas, not to the pause page, so it stays active while the page is hidden.
    auto* pause = canvas->AddComponent<PauseHandler>();
    pause->PausePage = screen;
    ui::Label(card, "pauseTitle", T("pauseTitle"), Place::Centre(0, 360, 900, 90), 64, ui::theme::kGold,
              true);
    PauseSettings(card, *pause);
    // Holds ready-made functions instead of method pointers as in the other tables, because the
    // reset button calls PauseHandler while the rest call RaceEndPanels.
    const struct {
        const char* name;
        const char* caption;
        std::function<void()> onClick;
        kv::Color color;
    } buttons[] = {
        {"ResumeButton", "resume", Call(end, &RaceEndPanels::PauseResume), kGood},
        {"PauseRestartButton", "restart", Call(end, &RaceEndPanels::Restart), ui::theme::kPrimary},
        {"ResetSettingsButton", "reset",
         [p = kv::Ref<PauseHandler>(pause)] {
             if (p) p->ResetSettings();
         },
         ui::theme::kSecondary},
        {"PauseMenuButton", "menu", Call(end, &RaceEndPanels::MainMenu), ui::theme::kTextDim},
    };
    // ButtonX still steps by 310, so these 260-wide buttons have gaps of 50 instead of 30.
    for (int i = 0; i < 4; ++i)
        ui::Button(card, buttons[i].name, T(buttons[i].caption),
                   Place::Centre(ButtonX(i, 4), -330, 260, kButtonHeight), buttons[i].onClick,
                   buttons[i].color);
    hud.pausePanel = screen;
}

// The hint bar has two owners: RaceUI gets the fill image, RaceEndPanels the holder that shows or
// hides the whole bar.
void Overlays(GameObject* canvas, RaceUI& hud, RaceEndPanels& end) {
    GameObject* holder = ui::Node(canvas, "HintFail", Place::Centre(0, 300, 700, 60));
    ui::Panel(holder, "HintFailTrack", Place::Fill(), kRowBack, sprites::kBar)->raycastTarget = false;
    kv::Image* fill = ui::FilledBar(holder, "HintFailImage", Place::Fill(), kFail, kRowBack);
    fill->raycastTarget = false;
    hud.HintFailImage = fill;
    end.failHintHolder = holder;
    holder->SetActive(false);
    kv::Image* fade = ui::Panel(canvas, "ScreenFade", Place::Fill(), kv::Color(0, 0, 0, 0), "");
    // The fade covers the full screen even while transparent, so it would swallow touches meant
    // for the controls below if it took raycasts.
    fade->raycastTarget = false;
    hud.screenFade = fade;
}

// Gives the video controller its effects as functions. Both look up their target when they run,
// not now, so they act on the race current at that moment and do nothing if there is none.
void VideoOffers(GameObject* canvas) {
    auto* video = canvas->AddComponent<VideoController>();
    video->fillNitro = [] {
        RaceManager* race = RaceManager::instance;
        if (race && race->Player_Bike) race->Player_Bike->nitroCapacity = 1.0f;
    };
    video->closeNitroPop = [] {
        if (RaceEndPanels* end = RaceEndPanels::instance) end->CloseNitroPop();
    };
}

}  // namespace

void BuildRaceEndPanels(kv::Scene&) {
    RaceUI* hud = kv::FindObjectOfType<RaceUI>();
    // Without a RaceUI nothing is built and the MenuReturn hook below is left as it was.
    if (!hud) return;
    // Lives on the HUD's object, not on the canvas made below, so hiding a screen does not stop
    // it.
    auto* end = hud->gameObject()->AddComponent<RaceEndPanels>();
    hud->menuScene = SceneNames::kMenu;
    MenuReturn::setComingForLevels = [](bool on) { MenuManager::ComingForLevels = on; };
    GameObject* canvas = ui::Canvas("RaceEnd", kEndSortingOrder);
    // Comes first so that the screens built after it are drawn over the hint bar and the fade.
    Overlays(canvas, *hud, *end);
    CompleteScreen(canvas, *hud, *end);
    FailScreen(canvas, *hud, *end);
    PauseScreen(canvas, *hud, *end);
    VideoOffers(canvas);
}
