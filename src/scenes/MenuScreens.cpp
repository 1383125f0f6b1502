// The menu's screens outside the garage: the top bar, the main screen, the mode selection, the
// theme screen, the settings, and the prompt and fade overlays.
#include "content/UiSprites.h"
#include "content/UiTheme.h"
#include "decor/MenuTweener.h"
#include "decor/PingPong.h"
#include "decor/ScaleObj.h"
#include "menu/LockBreakBurst.h"
#include "menu/MenuManager.h"
#include "menu/ModeSelectionHandler.h"
#include "platform/core/GameObject.h"
#include "platform/render/QualitySettings.h"
#include "scenes/MenuSceneParts.h"
#include "state/Texts.h"

using ui::Place;
namespace theme = content::theme;
namespace sprites = content::sprites;

namespace menuscene {

namespace {
// Same values as the showroom camera's backgroundColor, so full screens and the empty background
// share one tone. Alpha 1 is what hides the room.
const kv::Color kScreenBackdrop{0.035f, 0.04f, 0.08f, 1.0f};  // full screens over the showroom
}  // namespace

// The panel's image is the root of the button, so color tints the whole button and the caption is
// a child filling it. Both onClick and caption may be empty: the career card adds its listener
// afterwards, and the theme cards lay out their own labels.
kv::Button* MenuButton(kv::GameObject* parent, const std::string& name, const std::string& caption,
                       const Place& place, std::function<void()> onClick, const kv::Color& color,
                       int fontSize) {
    kv::Image* bg = ui::Panel(parent, name, place, color, sprites::kButton);
    auto* b = bg->gameObject()->AddComponent<kv::Button>();
    // Calling an empty std::function throws, so a null handler is not registered at all.
    if (onClick) b->onClick.AddListener(std::move(onClick));
    if (!caption.empty())
        ui::Label(bg->gameObject(), "Text", caption, Place::Fill(), fontSize, theme::kText, true);
    return b;
}

// Reuses MenuButton with an empty caption, which creates no label that could lie under the icon.
kv::Button* IconButton(kv::GameObject* parent, const std::string& name, const char* icon, const Place& place,
                       std::function<void()> onClick, const kv::Color& color) {
    kv::Button* b = MenuButton(parent, name, "", place, std::move(onClick), color);
    // The icon is a square of 60% of the shorter side, so it fits whatever the button's
    // proportions are: a 96 by 96 button gets a 57.6 unit icon.
    const float s = std::min(place.size.x, place.size.y) * 0.6f;
    ui::Panel(b->gameObject(), "Icon", Place::Centre(0, 0, s, s), theme::kText, icon)->raycastTarget = false;
    return b;
}

// The active state is set before the caller adds any children, so the contents of a hidden screen
// are built under an inactive object. Of the screens built below, only mainPanel starts active.
kv::GameObject* Screen(kv::GameObject* canvas, const std::string& name, bool active) {
    kv::GameObject* go = ui::Node(canvas, name, Place::Fill());
    go->SetActive(active);
    return go;
}

// y is the offset from the top centre of the parent, and negative values go down: the callers here
// pass -60.
kv::Text* Heading(kv::GameObject* parent, const std::string& name, const std::string& text, float y) {
    return ui::Label(parent, name, text, Place::Anchored({0.5f, 1.0f}, 0, y, 1400, 100), theme::kHeaderSize,
                     theme::kText, true);
}

// The bar is a bare node filling the canvas, there so that the wallet and the settings button can
// anchor to its top right corner.
void BuildTopBar(MenuManager& m, kv::GameObject* canvas) {
    kv::GameObject* bar = ui::Node(canvas, "TopBar", Place::Fill());
    // Wide enough for "$ 2,000,000,000": ten digits stay on one line.
    kv::Image* wallet =
        ui::Panel(bar, "Wallet", Place::Anchored({1, 1}, -40, -36, 470, 96), theme::kPanel, sprites::kPill);
    ui::Panel(wallet->gameObject(), "Coin", Place::Anchored({0, 0.5f}, 18, 0, 64, 64), kv::Color::white,
              sprites::kCoin)
        ->raycastTarget = false;
    // Right aligned, so a growing amount extends leftwards towards the coin while its last digit
    // stays put.
    m.playerCurrency =
        ui::Label(wallet->gameObject(), "playerCurrency", "$ 0", Place::Anchored({1, 0.5f}, -24, 0, 366, 80),
                  38, theme::kAccent, true, kv::TextAnchor::MiddleRight);
    // The x offset follows from the wallet: 40 margin + 470 width + 24 gap = 534, so a wider
    // wallet needs a new offset here. The handler is the same one the settings card's close button
    // calls.
    IconButton(bar, "Settings", sprites::kSettings, Place::Anchored({1, 1}, -534, -36, 96, 96),
               Call(&m, &MenuManager::Settings), theme::kPanelLight);
}

// Builds the one screen that is visible at the start. Each button goes straight to a MenuManager
// method through Call, which does nothing once the manager is gone.
void BuildMainPanel(MenuManager& m, kv::GameObject* canvas) {
    kv::GameObject* p = Screen(canvas, "mainPanel", true);
    m.mainPanel = p;
    // Sized to keep clear of the settings button at the top right.
    kv::Text* title = ui::Label(p, "Title", Texts::Get("menu.Title"), Place::Centre(0, 370, 1400, 210), 145,
                                theme::kText, true);
    kv::Image* stripe =
        ui::Panel(p, "TitleStripe", Place::Centre(0, 262, 560, 12), theme::kPrimary, sprites::kPill);
    kv::Text* tagline = ui::Label(p, "Tagline", Texts::Get("menu.Tagline"), Place::Centre(0, 205, 1200, 70),
                                  40, theme::kTextDim, true);
    kv::Button* play =
        MenuButton(p, "ModeSelct", Texts::Get("menu.ModeSelct"), Place::Anchored({0.5f, 0}, 0, 70, 560, 160),
                   Call(&m, &MenuManager::ModeSelct), theme::kPrimary, 72);
    play->gameObject()->AddComponent<ScaleObj>();  // the way on breathes
    kv::Button* multi = MenuButton(p, "ModeSelctmulti", Texts::Get("menu.ModeSelctmulti"),
                                   Place::Anchored({0, 0}, 60, 80, 460, 120),
                                   Call(&m, &MenuManager::ModeSelctmulti), theme::kSecondary, 40);
    kv::Button* more =
        MenuButton(p, "MoreGames", Texts::Get("menu.MoreGames"), Place::Anchored({1, 0}, -60, 80, 420, 120),
                   Call(&m, &MenuManager::MoreGames), theme::kPanelLight, 40);
    // The lists decide how each element enters, by the side or effect they are named for. An
    // element added to this screen has to be put into one of them to join the entrance.
    auto* entrance = p->AddComponent<MenuTweener>();
    entrance->movefrom_obj = {title->gameObject()};
    entrance->scalefrom_obj = {stripe->gameObject(), tagline->gameObject()};
    entrance->fromDown_obj = {play->gameObject()};
    entrance->fromLeft_obj = {multi->gameObject()};
    entrance->fromRight_obj = {more->gameObject()};
}

// Has to run before BuildThemeSelection, because FreeRideCard adds the second card to the panel
// stored here and to the MenuTweener created at the end.
void BuildModeSelect(MenuManager& m, kv::GameObject* canvas) {
    kv::GameObject* p = Screen(canvas, "ModeSelectPanel", false);
    m.ModeSelectPanel = p;
    // Opaque, like the theme screen it leads to: the showroom's bike does not peek through.
    ui::Panel(p, "Shade", Place::Fill(), kScreenBackdrop, "")->raycastTarget = true;
    kv::Text* title = Heading(p, "ModeTitle", Texts::Get("menu.modeSelect.ModeTitle"), -60);
    // Built without a handler or caption: the click needs two steps, added below, and the card
    // carries a trophy and two labels instead of one centred text.
    kv::Button* career =
        MenuButton(p, "OpenThemeSelection", "", Place::Centre(-370, 10, 680, 460), nullptr, theme::kPrimary);
    ui::Panel(career->gameObject(), "Trophy", Place::Centre(0, 90, 160, 160), theme::kText, sprites::kTrophy)
        ->raycastTarget = false;
    ui::Label(career->gameObject(), "CareerTitle", Texts::Get("menu.modeSelect.CareerTitle"),
              Place::Centre(0, -40, 640, 100), 80, theme::kText, true);
    ui::Label(career->gameObject(), "CareerInfo", Texts::Get("menu.modeSelect.CareerInfo"),
              Place::Centre(0, -130, 640, 60), 32, theme::kText);
    // The listener is stored in the button and may run after this function's reference is no
    // longer valid, so it keeps a Ref and tests it at each click.
    kv::Ref<MenuManager> menu = &m;
    // ThemeSelection is read at the click and not captured, because BuildThemeSelection fills that
    // field only after this function has returned. The mode screen is not switched off here, as
    // the opaque theme screen simply covers it.
    career->onClick.AddListener([menu] {
        if (!menu) return;
        menu->ButtonSFX();
        if (menu->ThemeSelection) menu->ThemeSelection->SetActive(true);
    });
    kv::Button* back =
        MenuButton(p, "Back", Texts::Get("menu.Back"), Place::Anchored({0, 0}, 60, 60, 320, 120),
                   Call(&m, &MenuManager::Back), theme::kPanelLight);
    // The free-ride card joins from the right once the theme screen has built it.
    auto* entrance = p->AddComponent<MenuTweener>();
    // fromRight_obj is left empty here, and FreeRideCard appends to it later.
    entrance->movefrom_obj = {title->gameObject()};
    entrance->fromLeft_obj = {career->gameObject()};
    entrance->fromDown_obj = {back->gameObject()};
}

namespace {

// What differs from one theme card to the next. button is the object's name, color fills the
// button and shows as the frame round the picture, and x is the card's centre measured from the
// middle of the screen.
struct ThemeCard {
    const char* button;
    const char* title;  // key in the texts table
    const char* picture;
    kv::Color color;
    float x;
};

// Theme cards, canvas units: about the shape of the theme pictures (264 by 440).
constexpr float kCardWidth = 420.0f;
constexpr float kCardHeight = 600.0f;
// Taken off on both sides, so the picture is 420 - 2 * 10 = 400 wide and 600 - 2 * 10 = 580 high.
constexpr float kCardInset = 10.0f;  // the card's colour around its picture
// The alpha of 0.72 darkens the picture behind the title but still lets it show through.
const kv::Color kTitleBand{0.02f, 0.03f, 0.08f, 0.72f};

// Builds one theme card and returns its object for the entrance lists. mode counts from 1 and is
// bound into the click handler; for modes above 1 the card also gets a lock, registered with the
// handler h. The decorations on top are not raycast targets, so presses land on the button itself.
kv::GameObject* Card(kv::GameObject* parent, ModeSelectionHandler& h, const ThemeCard& c, int mode) {
    kv::Button* b = MenuButton(parent, c.button, "", Place::Centre(c.x, 40, kCardWidth, kCardHeight),
                               Call(&h, &ModeSelectionHandler::SelectModeNow, mode), c.color);
    kv::GameObject* go = b->gameObject();
    // The theme's own scenery (the painted picture its level cards use), framed by the card's colour.
    ui::Panel(go, "Picture", Place::Centre(0, 0, kCardWidth - 2 * kCardInset, kCardHeight - 2 * kCardInset),
              kv::Color::white, c.picture)
        ->raycastTarget = false;
    ui::Panel(go, "TitleBand", Place::Anchored({0.5f, 1}, 0, -kCardInset, kCardWidth - 2 * kCardInset, 120),
              kTitleBand, sprites::kPanel)
        ->raycastTarget = false;
    ui::Label(go, "ThemeTitle", Texts::Get(c.title), Place::Anchored({0.5f, 1}, 0, -kCardInset, 400, 120), 64,
              theme::kText, true);
    kv::Image* pill = ui::Panel(go, "CaptionPill", Place::Anchored({0.5f, 0}, 0, 40, 300, 90), theme::kPanel,
                                sprites::kPill);
    pill->raycastTarget = false;
    kv::Text* caption = ui::Label(pill->gameObject(), "btnTxt", Texts::Get("menu.themes.Select"),
                                  Place::Fill(), 42, theme::kText, true);
    // The first theme never has a lock, so it has no entry in the handler's three lists. Entry 0
    // there belongs to mode 2 and entry 1 to mode 3, that is, index = mode - 2.
    if (mode == 1) return go;
    // Created after the picture, title and caption, so it dims all of them. It lets presses
    // through, so tapping a locked card still calls SelectModeNow with its mode, and the handler
    // has to deal with that case.
    kv::Image* lock = ui::Panel(go, "LockImage", Place::Fill(), theme::kOverlay, sprites::kPanel);
    lock->raycastTarget = false;
    ui::Panel(lock->gameObject(), "LockBadge", Place::Centre(0, 20, 170, 170), kv::Color::white,
              sprites::kLockBadge)
        ->raycastTarget = false;
    // Same centre and size as the lock badge, so it appears exactly in the badge's place. It is a
    // child of the card and not of the lock, so it can stay visible when the lock is hidden.
    kv::Image* broken =
        ui::Panel(go, "lockBrakeAnimImage", Place::Centre(0, 20, 170, 170), theme::kAccent, sprites::kLock);
    broken->raycastTarget = false;
    broken->gameObject()->AddComponent<LockBreakBurst>();  // breaks and clears the picture
    broken->gameObject()->SetActive(false);
    // The three lists run in parallel: each locked card must add exactly one entry to each, in the
    // same order, or a lock would be paired with another card's caption.
    h.LockImage.push_back(lock->gameObject());
    h.lockBrakeAnimImage.push_back(broken->gameObject());
    h.btnTxt.push_back(caption);
    return go;
}

// A bright card over a dimmed screen: the message's theme name is in the rich text's own green,
// which reads on light paper, and the sentence has room for one line.
void Popup(kv::GameObject* screen, ModeSelectionHandler& h) {
    // The popup's root is the full-screen shade with the card as its child, so one SetActive on
    // the root shows or hides both.
    kv::Image* shade = ui::Panel(screen, "modeUnlockedPopup", Place::Fill(), theme::kOverlay, "");
    kv::GameObject* go = shade->gameObject();  // takes the taps meant for the screen behind
    kv::GameObject* card =
        ui::Panel(go, "PopupCard", Place::Centre(0, 0, 1320, 580), theme::kCardLight, sprites::kPanel)
            ->gameObject();
    kv::Image* star =
        ui::Panel(card, "Star", Place::Centre(0, 180, 140, 140), theme::kAccent, sprites::kStar);
    star->raycastTarget = false;
    star->gameObject()->AddComponent<PingPong>();  // pulses each time a theme opens
    ui::Label(card, "PopupTitle", Texts::Get("menu.themes.PopupTitle"), Place::Centre(0, 70, 1200, 90), 64,
              theme::kTextDark, true);
    // Created empty and kept in the handler, since the sentence depends on which theme was opened.
    h.modeDesctiptionText =
        ui::Label(card, "modeDesctiptionText", "", Place::Centre(0, -35, 1240, 110), 42, theme::kTextDark);
    MenuButton(card, "ContinueButtonClicked", Texts::Get("menu.themes.ContinueButtonClicked"),
               Place::Centre(0, -185, 420, 120), Call(&h, &ModeSelectionHandler::ContinueButtonClicked),
               theme::kPrimary);
    go->SetActive(false);
    h.modeUnlockedPopup = go;
}

// The mode selection's second way in: free ride, through the theme screen's own operation.
void FreeRideCard(MenuManager& m, ModeSelectionHandler& h) {
    // Without a mode selection panel there is nowhere to put the card, and free ride is then
    // reached through the theme screen's own button.
    if (!m.ModeSelectPanel) return;
    // Mirrors the career card at x = -370. Both are 680 wide, so their inner edges lie at -30 and
    // 30, leaving a gap of 60. The handler sits on the theme screen, which starts inactive, but
    // Call only needs it to be alive, not active.
    kv::Button* card = MenuButton(m.ModeSelectPanel, "FreeMode", "", Place::Centre(370, 10, 680, 460),
                                  Call(&h, &ModeSelectionHandler::FreeMode), theme::kSecondary);
    ui::Panel(card->gameObject(), "Flag", Place::Centre(0, 90, 160, 160), theme::kText, sprites::kFlag)
        ->raycastTarget = false;
    ui::Label(card->gameObject(), "FreeRideTitle", Texts::Get("menu.modeSelect.FreeRideTitle"),
              Place::Centre(0, -40, 640, 100), 80, theme::kText, true);
    ui::Label(card->gameObject(), "FreeRideInfo", Texts::Get("menu.modeSelect.FreeRideInfo"),
              Place::Centre(0, -130, 640, 60), 32, theme::kText);
    // Appends to the list of the tweener made in BuildModeSelect. If that component is absent, the
    // card is still there but takes no part in the entrance.
    if (auto* entrance = m.ModeSelectPanel->GetComponent<MenuTweener>())
        entrance->fromRight_obj.push_back(card->gameObject());
}

}  // namespace

// Builds the theme screen and also completes the mode selection with its free ride card, which
// needs the ModeSelectionHandler created here. The order inside matters: the handler comes first
// because the cards and the popup register their parts with it, and the popup comes last.
void BuildThemeSelection(MenuManager& m, kv::GameObject* canvas) {
    kv::GameObject* p = Screen(canvas, "ThemeSelection", false);
    m.ThemeSelection = p;
    // The index holds only as long as nothing is added to m.modes before this call.
    m.modes.push_back(p);  // "SelectedMode" 0: the garage's back button returns here
    ui::Panel(p, "Backdrop", Place::Fill(), kScreenBackdrop, "")->raycastTarget = true;
    // Added before any card, since the cards' click handlers and lock lists refer to it.
    auto* h = p->AddComponent<ModeSelectionHandler>();
    auto* entrance = p->AddComponent<MenuTweener>();
    entrance->movefrom_obj = {
        Heading(p, "ThemeTitle", Texts::Get("menu.themes.ThemeTitle"), -60)->gameObject()};
    // The centres are 580 apart and the cards 420 wide, which leaves 160 between neighbours. The
    // order of the rows sets the mode numbers and the order of the lock lists, so swapping two
    // rows changes which mode a card selects.
    const ThemeCard cards[] = {
        {"SelectModeNow1", "menu.themes.stadium", sprites::kLevelStadium, {0.85f, 0.30f, 0.10f, 1}, -580},
        {"SelectModeNow2", "menu.themes.beach", sprites::kLevelBeach, {0.05f, 0.62f, 0.70f, 1}, 0},
        {"SelectModeNow3", "menu.themes.city", sprites::kLevelCity, {0.42f, 0.20f, 0.80f, 1}, 580}};
    // Modes start at 1: i = 0 gives the stadium mode 1, and i = 2 gives the city mode 3.
    for (int i = 0; i < 3; ++i) entrance->scalefrom_obj.push_back(Card(p, *h, cards[i], i + 1));
    entrance->fromDown_obj.push_back(MenuButton(p, "FreeMode", Texts::Get("menu.themes.FreeMode"),
                                                Place::Anchored({0.5f, 0}, 0, 60, 480, 120),
                                                Call(h, &ModeSelectionHandler::FreeMode), theme::kSecondary)
                                         ->gameObject());
    FreeRideCard(m, *h);
    entrance->fromLeft_obj.push_back(MenuButton(p, "backThemeSelection", Texts::Get("menu.Back"),
                                                Place::Anchored({0, 0}, 60, 60, 320, 120),
                                                Call(&m, &MenuManager::backThemeSelection),
                                                theme::kPanelLight)
                                         ->gameObject());
    // Stands just above the free ride button, whose top edge is at 60 + 120 = 180, so 16 units
    // stay clear. It is hidden until there is something to say.
    h->infoTxt =
        ui::Label(p, "infoTxt", "", Place::Anchored({0.5f, 0}, 0, 196, 1500, 70), 40, theme::kAccent, true);
    h->infoTxt->gameObject()->SetActive(false);
    // Built last so that its shade lies over the cards and buttons of this screen.
    Popup(p, *h);
}

// Lays out a card of rows 100 units apart, each with a caption on the left and a field on the
// right. The fields are stored in m. Rows are placed by their y value and not by the order of the
// calls, so that order can serve the drawing order.
void BuildSettings(MenuManager& m, kv::GameObject* canvas) {
    kv::GameObject* p = Screen(canvas, "settingsPanel", false);
    m.settingsPanel = p;
    ui::Panel(p, "Shade", Place::Fill(), theme::kOverlay, "");
    kv::GameObject* card =
        ui::Panel(p, "SettingsCard", Place::Centre(0, -10, 1200, 980), theme::kCard, sprites::kPanel)
            ->gameObject();
    ui::Label(card, "SettingsTitle", Texts::Get("menu.settings.SettingsTitle"),
              Place::Anchored({0.5f, 1}, 0, -30, 1000, 90), theme::kHeaderSize, theme::kText, true);
    // y is the top of the row, measured down from the card's top edge, and the caption is 70 high.
    // Fields in the same row derive their own y from it.
    auto caption = [card](const std::string& name, const std::string& text, float y) {
        ui::Label(card, name, text, Place::Anchored({0, 1}, 60, y, 420, 70), theme::kBodySize,
                  theme::kTextDim, true, kv::TextAnchor::MiddleLeft);
    };
    // Graphics is the first row: its open list falls over the rows below, never over CLOSE, and the
    // last field stands well above the buttons.
    auto place = [](float y) { return Place::Anchored({1, 1}, -60, y, 600, 40); };
    caption("TouchCaption", Texts::Get("menu.settings.TouchCaption"), -250);
    // The slider is 40 high in a row of 70, so it starts (70 - 40) / 2 = 15 lower, at -265, to be
    // centred on its caption. The minimum is above zero, so the slider cannot turn the control off
    // altogether.
    m.masterTouchSenstivity =
        ui::Slider(card, "masterTouchSenstivity", place(-265), 0.05f, 1.0f, theme::kPrimary);
    caption("TiltCaption", Texts::Get("menu.settings.TiltCaption"), -350);
    m.masterTiltSenstivity =
        ui::Slider(card, "masterTiltSenstivity", place(-365), 0.001f, 0.05f, theme::kPrimary);
    caption("SteerCaption", Texts::Get("menu.settings.SteerCaption"), -450);
    // The two toggles share the width of the other fields: 280 + 40 gap + 280 = 600. That puts the
    // left one at -60 - 280 - 40 = -380.
    m.mobileTiltSteer = ui::Toggle(card, "mobileTiltSteer", Texts::Get("menu.settings.mobileTiltSteer"),
                                   Place::Anchored({1, 1}, -380, -450, 280, 70), theme::kPrimary);
    m.mobileTouchSteer = ui::Toggle(card, "mobileTouchSteer", Texts::Get("menu.settings.mobileTouchSteer"),
                                    Place::Anchored({1, 1}, -60, -450, 280, 70), theme::kPrimary);
    // These listeners are written out because the event passes the new state, while Call makes
    // handlers that take no argument. The Ref gives them the same protection against a manager
    // that no longer exists.
    kv::Ref<MenuManager> menu = &m;
    m.mobileTiltSteer->onValueChanged.AddListener([menu](bool on) {
        if (menu) menu->ToggleTiltControl(on);
    });
    m.mobileTouchSteer->onValueChanged.AddListener([menu](bool on) {
        if (menu) menu->ToggleTouchControl(on);
    });
    caption("AutoCaption", Texts::Get("menu.settings.AutoCaption"), -550);
    m.mobileAutoAcceleration = ui::Toggle(card, "mobileAutoAcceleration", Texts::Get("menu.settings.autoOff"),
                                          Place::Anchored({1, 1}, -380, -550, 280, 70), theme::kPrimary);
    // The top row, yet created after the sliders and toggles: later siblings draw on top, so the
    // dropdown comes after the rows it opens over.
    caption("GraphicsCaption", Texts::Get("menu.settings.GraphicsCaption"), -150);
    // The entries come straight from the engine's quality levels, so the choices follow names() in
    // number and order.
    m.graphicLevel = ui::Dropdown(card, "graphicLevel", Place::Anchored({1, 1}, -60, -150, 600, 80),
                                  kv::QualitySettings::names());
    caption("NameCaption", Texts::Get("menu.settings.NameCaption"), -650);
    // Ends 650 + 80 = 730 below the card's top. The buttons start at 980 - 40 - 110 = 830, so 100
    // units stay free between them.
    m.playerName = ui::InputField(card, "playerName", Place::Anchored({1, 1}, -60, -650, 600, 80),
                                  Texts::Get("menu.settings.playerNamePlaceholder"));
    m.playerName->SetCharacterLimit(14);
    MenuButton(card, "ResetSettings", Texts::Get("menu.settings.ResetSettings"),
               Place::Anchored({0.5f, 0}, -230, 40, 380, 110), Call(&m, &MenuManager::ResetSettings),
               theme::kDanger, 40);
    // Closing goes through the same method as the top bar's button, so that method has to handle
    // both opening and closing.
    MenuButton(card, "Settings", Texts::Get("menu.settings.Close"),
               Place::Anchored({0.5f, 0}, 230, 40, 380, 110), Call(&m, &MenuManager::Settings),
               theme::kSecondary, 40);
}

// The prompt and the fade get canvases of their own, with orders 50 and 100 against the menu's 0.
// The prompt therefore covers every menu screen, and the fade covers the prompt too.
void BuildOverlays(MenuManager& m) {
    kv::GameObject* prompt = ui::Canvas("PromptCanvas", 50);
    ui::ExpandToFit(prompt);
    // The full-screen shade catches presses, so the menu behind cannot be used while a prompt is
    // open.
    kv::GameObject* p = ui::Panel(prompt, "promptPanel", Place::Fill(), theme::kOverlay, "")->gameObject();
    m.promptPanel = p;
    kv::GameObject* card =
        ui::Panel(p, "PromptCard", Place::Centre(0, 0, 1100, 520), theme::kCard, sprites::kPanel)
            ->gameObject();
    m.promptTitle = ui::Label(card, "promptTitle", "", Place::Centre(0, 160, 1000, 90), theme::kHeaderSize,
                              theme::kText, true);
    m.promptText = ui::Label(card, "promptText", "", Place::Centre(0, 30, 1000, 120), 40, theme::kTextDim);
    // No handler is given here, because what accepting does depends on the question. The button is
    // kept in m so that one can be attached. Cancel has a fixed meaning and is wired at once.
    m.accept = MenuButton(card, "AcceptPrompt", Texts::Get("menu.prompt.AcceptPrompt"),
                          Place::Centre(-230, -160, 400, 120), nullptr, theme::kPrimary);
    m.cancel = MenuButton(card, "ClosePromptPanel", Texts::Get("menu.prompt.ClosePromptPanel"),
                          Place::Centre(230, -160, 400, 120), Call(&m, &MenuManager::ClosePromptPanel),
                          theme::kPanel);
    // Only the panel is switched off and its canvas stays active, so showing the prompt takes a
    // single SetActive on promptPanel.
    p->SetActive(false);

    kv::GameObject* fade = ui::Canvas("FadeCanvas", 100);
    // Black with alpha 0: the image stays active but invisible, and raising the alpha alone
    // darkens the whole screen.
    kv::Image* overlay = ui::Panel(fade, "screenFade", Place::Fill(), {0, 0, 0, 0}, "");
    overlay->raycastTarget = false;  // presses during a fade are the state machine's to drop
    m.screenFade = overlay;
}

}  // namespace menuscene
