// The track panel: the strip of 20 level buttons and the race-option editor of the newest stadium
// level.
#include "content/UiSprites.h"
#include "content/UiTheme.h"
#include "decor/MenuTweener.h"
#include "menu/AttentionPulse.h"
#include "menu/MenuManager.h"
#include "menu/lvlSelectionhandler.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "scenes/MenuSceneParts.h"
#include "state/Texts.h"

using ui::Place;
namespace theme = content::theme;
namespace sprites = content::sprites;

namespace menuscene {

namespace {

// Level buttons stand 288.5 units apart, the first centred 150 units into the strip: the strip
// positions of the level grid (x = -1019.255 for 5 to 7 open levels, ... -4482.356 for 17 or more)
// then put the newest open level about 285 units from the left edge of the 1700-unit view.
constexpr float kViewWidth = 1700.0f;
constexpr float kButtonStep = 288.5f;
constexpr float kFirstButton = 150.0f;
constexpr float kStripWidth = 6200.0f;  // wide enough that no position leaves the view uncovered
constexpr int kCaptionSize = 27;        // LAPS and RIVALS: 18 px at 1280x720
const kv::Color kCardShade{0.02f, 0.03f, 0.08f, 0.82f};

kv::Text* Small(kv::GameObject* parent, const std::string& name, const std::string& text, const Place& place,
                int size, const kv::Color& color) {
    return ui::Label(parent, name, text, place, size, color, true);
}

// One level button; the grid finds its parts by child position, so the order below matters.
void LevelButton(kv::GameObject* strip, MenuManager& m, int level) {
    kv::GameObject* b =
        ui::Node(strip, "Level" + std::to_string(level),
                 Place::Anchored({0, 0.5f}, kFirstButton + kButtonStep * (level - 1), 0, 264, 440));
    kv::RectTransform::Ensure(b)->SetPivot({0.5f, 0.5f});
    auto* picture = b->AddComponent<kv::Image>("level_stadium");
    picture->raycastTarget = false;
    b->AddComponent<AttentionPulse>();
    // 0 the shades that keep the texts readable over the picture (the title band at the top, the
    // figures at the bottom), 1 frame, 2 and 3 the captions of the laps and rivals values.
    kv::GameObject* shades = ui::Node(b, "Shade", Place::Fill());
    ui::Panel(shades, "TitleShade", Place::Anchored({0.5f, 1}, 0, 0, 264, 130), kCardShade, sprites::kPanel)
        ->raycastTarget = false;
    ui::Panel(shades, "FiguresShade", Place::Anchored({0.5f, 0}, 0, 0, 264, 270), kCardShade,
              sprites::kGradient)
        ->raycastTarget = false;
    ui::Panel(b, "Frame", Place::Fill(), theme::kPanelStroke, sprites::kPanelOutline)->raycastTarget = false;
    Small(b, "LapsCaption", Texts::Get("menu.tracks.LapsCaption"), Place::Anchored({0, 0}, 16, 146, 120, 40),
          kCaptionSize, theme::kText);
    Small(b, "RivalsCaption", Texts::Get("menu.tracks.RivalsCaption"),
          Place::Anchored({1, 0}, -16, 146, 120, 40), kCaptionSize, theme::kText);
    // 4 the play button with its caption.
    kv::Button* play =
        MenuButton(b, "Play" + std::to_string(level), "", Place::Anchored({0.5f, 0}, 0, 14, 228, 70),
                   Call(&m, &MenuManager::Play, level), theme::kPrimary);
    Small(play->gameObject(), "Caption", Texts::Get("menu.themes.Locked"), Place::Fill(), 32, theme::kText);
    // 5 the coin beside the reward.
    ui::Panel(b, "Coin", Place::Anchored({0, 0}, 24, 96, 40, 40), kv::Color::white, sprites::kCoin)
        ->raycastTarget = false;
    // 6 to 10: level, race type, laps, opponents, reward.
    Small(b, "LevelText", "", Place::Anchored({0.5f, 1}, 0, -18, 240, 60), 44, theme::kText);
    Small(b, "RaceTypeText", "", Place::Anchored({0.5f, 1}, 0, -76, 240, 44), 30, theme::kAccent);
    Small(b, "LapsText", "", Place::Anchored({0, 0}, 20, 184, 110, 44), 36, theme::kText);
    Small(b, "OpponentsText", "", Place::Anchored({1, 0}, -20, 184, 110, 44), 36, theme::kText);
    Small(b, "RewardText", "", Place::Anchored({0, 0}, 72, 96, 180, 44), 32, theme::kAccent)->alignment =
        kv::TextAnchor::MiddleLeft;
}

// The title comes from the texts table under "menu.tracks.<op>Title".
void Stepper(kv::GameObject* card, MenuManager& m, const char* op, void (MenuManager::*adjust)(int),
             kv::Ref<kv::Text>* value, float x, float valueWidth) {
    // Arrow, value, arrow, narrow enough that the four leave clear gaps on the card.
    const float width = valueWidth + 120;
    Small(card, std::string(op) + "Title", Texts::Get("menu.tracks." + std::string(op) + "Title"),
          Place::Anchored({0, 1}, x, -24, width, 40), 24, theme::kTextDim);
    IconButton(card, std::string(op) + "-1", sprites::kArrowLeft, Place::Anchored({0, 0}, x, 29, 60, 60),
               Call(&m, adjust, -1), theme::kPanelLight);
    *value = Small(card, std::string(op) + "Value", "", Place::Anchored({0, 0}, x + 60, 24, valueWidth, 70),
                   28, theme::kText);
    IconButton(card, std::string(op) + "1", sprites::kArrowRight,
               Place::Anchored({0, 0}, x + 60 + valueWidth, 29, 60, 60), Call(&m, adjust, 1),
               theme::kPanelLight);
}

}  // namespace

void BuildTrackPanel(MenuManager& m, kv::GameObject* canvas) {
    kv::GameObject* p = Screen(canvas, "trackSelectPanel", false);
    m.trackSelectPanel = p;
    ui::Panel(p, "Shade", Place::Fill(), theme::kOverlay, "")->raycastTarget = false;
    kv::Text* title = Heading(p, "TrackTitle", Texts::Get("menu.tracks.TrackTitle"), -40);
    auto* grid = p->AddComponent<lvlSelectionhandler>();

    // Tall enough for the cards raised by the strip offset and grown by the attention pulse.
    kv::GameObject* view = ui::Node(p, "LevelStrip", Place::Centre(0, 90, kViewWidth, 540));
    view->AddComponent<kv::Image>()->SetColor({0, 0, 0, 0});  // takes the drag between buttons
    view->AddComponent<kv::RectMask2D>();
    auto* scroll = view->AddComponent<kv::ScrollRect>();
    kv::GameObject* strip = ui::Node(
        view, "ALlLevelObj", Place::Anchored({0, 0.5f}, 0, lvlSelectionhandler::kStripY, kStripWidth, 440));
    scroll->content = kv::RectTransform::Ensure(strip);
    scroll->viewport = kv::RectTransform::Ensure(view);
    scroll->vertical = false;
    grid->ALlLevelObj = strip;
    for (int level = 1; level <= lvlSelectionhandler::kLevels; ++level) LevelButton(strip, m, level);

    kv::GameObject* card = ui::Panel(p, "RaceOptions", Place::Anchored({0.5f, 0}, 140, 40, 1440, 170),
                                     theme::kPanel, sprites::kPanel)
                               ->gameObject();
    m.raceOptionLevel =
        Small(card, "raceOptionLevel", "", Place::Anchored({0, 0.5f}, 20, 0, 200, 120), 28, theme::kText);
    // The race type and the skill read as words ("Lap knockout", "Easy-medium"): wide value boxes.
    Stepper(card, m, "AdjustRaceType", &MenuManager::AdjustRaceType, &m.raceOptionType, 236, 230);
    Stepper(card, m, "AdjustLaps", &MenuManager::AdjustLaps, &m.raceOptionLaps, 606, 90);
    Stepper(card, m, "AdjustAiCount", &MenuManager::AdjustAiCount, &m.raceOptionOpponents, 836, 90);
    Stepper(card, m, "AdjustAiDifficulty", &MenuManager::AdjustAiDifficulty, &m.raceOptionDifficulty, 1066,
            230);
    kv::Button* back =
        MenuButton(p, "Back", Texts::Get("menu.Back"), Place::Anchored({0, 0}, 60, 70, 320, 120),
                   Call(&m, &MenuManager::Back), theme::kPanelLight);
    // Plays on every visit: the strip slides in from the right, the options rise.
    auto* entrance = p->AddComponent<Trackstweener>();
    entrance->movefrom_obj = {title->gameObject()};
    entrance->fromRight_obj = {view};
    entrance->fromDown_obj = {card, back->gameObject()};
}

}  // namespace menuscene
