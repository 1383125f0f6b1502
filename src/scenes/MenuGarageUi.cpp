// The garage screen (the bike's name, price, lock, stat bars, arrows and the race buttons) and the
// customise screen (colour and rim swatches with their price tags).
#include "content/BikeStyles.h"
#include "content/Palette.h"
#include "content/UiSprites.h"
#include "content/UiTheme.h"
#include "decor/HelpHand.h"
#include "decor/MenuTweener.h"
#include "decor/ScaleObj.h"
#include "menu/MenuManager.h"
#include "platform/core/GameObject.h"
#include "scenes/MenuSceneParts.h"
#include "state/Texts.h"

using ui::Place;
namespace theme = content::theme;
namespace sprites = content::sprites;

namespace menuscene {

namespace {

// Full-screen group shown in the garage and the customise screen: the title, the price and badges
// over the bike, and the stat bars.
void BuildVehicleStats(MenuManager& m, kv::GameObject* canvas) {
    kv::GameObject* stats = Screen(canvas, "vehicleStats", false);
    m.vehicleStats = stats;
    m.menuState = Heading(stats, "menuState", "", -40);
    m.itemPrice = ui::Label(stats, "itemPrice", "", Place::Anchored({0.5f, 1}, 0, -230, 700, 80), 60,
                            theme::kAccent, true);
    // A small lock beside the price: the bike itself stays in full view.
    m.locked = ui::Panel(stats, "locked", Place::Anchored({0.5f, 1}, -170, -234, 64, 64), kv::Color::white,
                         sprites::kLockBadge);
    m.locked->raycastTarget = false;
    m.cart = ui::Panel(stats, "cart", Place::Anchored({0.5f, 1}, -250, -234, 72, 72), theme::kAccent,
                       sprites::kCart);
    m.cart->raycastTarget = false;
    kv::GameObject* card = ui::Panel(stats, "StatsCard", Place::Anchored({0, 0.5f}, 40, 10, 440, 430),
                                     theme::kPanel, sprites::kPanel)
                               ->gameObject();
    struct Row {
        const char* caption;  // key in the texts table
        kv::Ref<kv::Image>* bar;
        const char* name;
    };
    const Row rows[] = {{"menu.garage.speedCaption", &m.speed, "speed"},
                        {"menu.garage.accelCaption", &m.accel, "accel"},
                        {"menu.garage.handlingCaption", &m.handling, "handling"},
                        {"menu.garage.brakingCaption", &m.braking, "braking"}};
    float y = -40;
    for (const Row& r : rows) {
        ui::Label(card, std::string(r.name) + "Caption", Texts::Get(r.caption),
                  Place::Anchored({0, 1}, 32, y, 380, 50), theme::kSmallSize, theme::kTextDim, true,
                  kv::TextAnchor::MiddleLeft);
        *r.bar = ui::FilledBar(card, r.name, Place::Anchored({0, 1}, 32, y - 52, 376, 26), theme::kPrimary,
                               {0.2f, 0.24f, 0.38f, 1});
        y -= 96;
    }
}

// The one-time hand pointing at the next arrow, with its hint on a dark pill.
void BuildHelpHand(MenuManager& m, kv::GameObject* garage) {
    kv::GameObject* root = ui::Node(garage, "HandImage", Place::Fill());
    auto* help = root->AddComponent<HelpHand>();
    help->tutorialNum = 1;
    kv::GameObject* hand = ui::Node(root, "Hand", Place::Centre(450, -120, 150, 150));
    ui::Panel(hand, "HandPicture", Place::Fill(), kv::Color::white, sprites::kHand)->raycastTarget = false;
    // The darkening sits under the hint's words only, so the buttons below keep their full colour.
    kv::Image* shade =
        ui::Panel(root, "BlackImage", Place::Centre(450, -232, 300, 60), {0, 0, 0, 0.55f}, sprites::kPill);
    shade->raycastTarget = false;
    ui::Label(shade->gameObject(), "HandHint", Texts::Get("menu.garage.HandHint"), Place::Fill(),
              theme::kSmallSize, theme::kText, true);
    help->BlackImage = shade->gameObject();
    m.HandImage = root;
}

}  // namespace

void BuildGarage(MenuManager& m, kv::GameObject* canvas) {
    BuildVehicleStats(m, canvas);
    kv::GameObject* p = Screen(canvas, "vehicleSelectPanel", false);
    m.vehicleSelectPanel = p;
    m.vehicleName = ui::Label(p, "vehicleName", "", Place::Anchored({0.5f, 1}, 0, -140, 1100, 100), 76,
                              theme::kText, true);
    m.prevArrow = m.VprevArrow =
        IconButton(p, "PreviousArrow", sprites::kArrowLeft, Place::Centre(-420, 10, 140, 140),
                   Call(&m, &MenuManager::PreviousArrow), theme::kSecondary);
    m.nextArrow = m.VnextArrow =
        IconButton(p, "NextArrow", sprites::kArrowRight, Place::Centre(420, 10, 140, 140),
                   Call(&m, &MenuManager::NextArrow), theme::kSecondary);
    m.buyVehicleButton =
        MenuButton(p, "Buy", Texts::Get("menu.garage.Buy"), Place::Anchored({0.5f, 0}, 0, 70, 460, 130),
                   Call(&m, &MenuManager::Buy), theme::kPrimary, 56);
    m.customizeButton = MenuButton(p, "Customize", Texts::Get("menu.garage.Customize"),
                                   Place::Anchored({0.5f, 0}, 0, 70, 460, 130),
                                   Call(&m, &MenuManager::Customize), theme::kPanelLight, 46);
    m.shareUnlockBtn = MenuButton(p, "SharetoUnlock17", Texts::Get("menu.garage.SharetoUnlock"),
                                  Place::Anchored({0, 0.5f}, 60, -320, 300, 100),
                                  Call(&m, &MenuManager::SharetoUnlock, 17), theme::kSecondary, 36);
    // Career pair, then free-ride pair; the garage's entry shows one of them.
    // The race buttons breathe; the garage shows one pair or the other.
    m.RaceButtons.push_back(MenuButton(p, "TrackSelect", Texts::Get("menu.garage.TrackSelect"),
                                       Place::Anchored({1, 0}, -60, 70, 460, 130),
                                       Call(&m, &MenuManager::TrackSelect), theme::kPrimary, 56)
                                ->gameObject());
    m.RaceButtons.push_back(ui::Label(p, "CareerTag", Texts::Get("menu.garage.CareerTag"),
                                      Place::Anchored({1, 0}, -60, 210, 460, 50), theme::kSmallSize,
                                      theme::kTextDim, true)
                                ->gameObject());
    m.RaceButtons.push_back(MenuButton(p, "FreeModePlay0", Texts::Get("menu.garage.FreeModePlay"),
                                       Place::Anchored({1, 0}, -60, 70, 460, 130),
                                       Call(&m, &MenuManager::FreeModePlay, 0), theme::kSuccess, 56)
                                ->gameObject());
    m.RaceButtons.push_back(ui::Label(p, "FreeRideTag", Texts::Get("menu.garage.FreeRideTag"),
                                      Place::Anchored({1, 0}, -60, 210, 460, 50), theme::kSmallSize,
                                      theme::kTextDim, true)
                                ->gameObject());
    kv::Button* back =
        MenuButton(p, "ModeBack", Texts::Get("menu.Back"), Place::Anchored({0, 0}, 60, 70, 320, 120),
                   Call(&m, &MenuManager::Back), theme::kPanelLight);
    back->onClick.AddListener(Call(&m, &MenuManager::ModeBack));
    for (size_t i = 0; i < m.RaceButtons.size(); i += 2)
        if (m.RaceButtons[i]) m.RaceButtons[i]->AddComponent<ScaleObj>();
    // Only elements the garage always shows: a tween on a hidden one would leave it off its place.
    auto* entrance = p->AddComponent<MenuTweener>();
    entrance->movefrom_obj = {m.vehicleName->gameObject()};
    entrance->fromLeft_obj = {back->gameObject()};
    BuildHelpHand(m, p);
}

namespace {

// Swatch grid, canvas units: narrow enough that the panel leaves the front of the bike in view.
constexpr int kPerRow = 6;
constexpr float kSwatch = 76.0f;
constexpr float kColumnStep = 96.0f;
constexpr float kRowStep = 116.0f;
constexpr float kMargin = 40.0f;
constexpr float kTagHeight = 30.0f;
constexpr float kTitleGap = 56.0f;  // room for a section title above its first row

int Rows(size_t count) {
    return static_cast<int>((count + kPerRow - 1) / kPerRow);
}

// One swatch: a light ring so dark paints stand out from the panel, a frame shown while it is the
// selected one, and its price tag under it (a child, so the selection can find its swatch).
kv::Text* Swatch(kv::GameObject* card, const std::string& name, const kv::Color& colour, bool factory,
                 bool rim, float x, float y, std::function<void()> onClick, int id) {
    kv::Button* b =
        MenuButton(card, name, factory ? Texts::Get("menu.customize.factory") : "",
                   Place::Anchored({0, 1}, x, y, kSwatch, kSwatch), std::move(onClick), colour, 18);
    kv::GameObject* go = b->gameObject();
    ui::Panel(go, "Ring", Place::Fill(), {1, 1, 1, 0.45f}, sprites::kPanelOutline)->raycastTarget = false;
    if (rim && !factory)  // the factory rim keeps its caption readable
        ui::Panel(go, "Hub", Place::Centre(0, 0, 30, 30), theme::kPanel, sprites::kCircle)->raycastTarget =
            false;
    kv::Image* frame = ui::Panel(go, "Selected", Place::Centre(0, 0, kSwatch + 18, kSwatch + 18),
                                 theme::kAccent, sprites::kPanelOutline);
    frame->raycastTarget = false;
    frame->gameObject()->SetActive(false);
    const Place tag{{0.5f, 0}, {0.5f, 0}, {0, -4}, {kColumnStep, kTagHeight}, {0.5f, 1}};
    return ui::Label(go, "priceText" + std::to_string(id), "", tag, 22, theme::kTextDim, true);
}

// The swatches of one list, six to a row, from `top` down.
void Swatches(kv::GameObject* card, std::vector<VisualUpgrade>& items, const std::vector<PaintData>& paints,
              const std::string& prefix, float top, MenuManager& m, bool rim) {
    for (size_t i = 0; i < items.size() && i < paints.size(); ++i) {
        const PaintData& entry = paints[i];
        const float x = kMargin + kColumnStep * static_cast<float>(i % kPerRow);
        const float y = top - kRowStep * static_cast<float>(i / kPerRow);
        kv::Color swatch = kv::Color(0.55f, 0.58f, 0.66f, 1);  // the bike's own: neutral
        if (!entry.factory)
            swatch = rim ? content::RimStyles()[static_cast<size_t>(entry.art)].finish
                         : content::Paints()[static_cast<size_t>(entry.art)].base;
        auto onClick =
            rim ? Call(&m, &MenuManager::SelectRim, entry.ID) : Call(&m, &MenuManager::SelectColor, entry.ID);
        items[i].priceText = Swatch(card, prefix + std::to_string(entry.ID), swatch, entry.factory, rim, x, y,
                                    std::move(onClick), entry.ID);
    }
}

}  // namespace

void BuildCustomize(MenuManager& m, kv::GameObject* canvas, const MenuCatalogues& data) {
    kv::GameObject* p = Screen(canvas, "customizePanel", false);
    m.customizePanel = p;
    const float coloursTop = -(kMargin + kTitleGap);
    const float rimsTop = coloursTop - kRowStep * static_cast<float>(Rows(data.colors.size())) - kTitleGap;
    const float bottom =
        rimsTop - kRowStep * static_cast<float>(Rows(data.rims.size()) - 1) - kSwatch - kTagHeight - kMargin;
    const float width = 2 * kMargin + kColumnStep * (kPerRow - 1) + kSwatch;
    kv::GameObject* card = ui::Panel(p, "colorsPanel", Place::Anchored({1, 0.5f}, -40, 0, width, -bottom),
                                     theme::kPanel, sprites::kPanel)
                               ->gameObject();
    m.colorsPanel = card;
    ui::Label(card, "ColoursTitle", Texts::Get("menu.customize.ColoursTitle"),
              Place::Anchored({0, 1}, kMargin, -20, 400, 56), 36, theme::kText, true,
              kv::TextAnchor::MiddleLeft);
    Swatches(card, m.bodyColors(), data.colors, "SelectColor", coloursTop, m, false);
    ui::Label(card, "RimsTitle", Texts::Get("menu.customize.RimsTitle"),
              Place::Anchored({0, 1}, kMargin, rimsTop + kTitleGap, 400, 56), 36, theme::kText, true,
              kv::TextAnchor::MiddleLeft);
    Swatches(card, m.rims(), data.rims, "SelectRim", rimsTop, m, true);
    m.apply =
        MenuButton(p, "ApplyCustomizationChanges", Texts::Get("menu.customize.ApplyCustomizationChanges"),
                   Place::Anchored({0.5f, 0}, 0, 70, 460, 130),
                   Call(&m, &MenuManager::ApplyCustomizationChanges), theme::kSuccess, 56);
    m.buy = MenuButton(p, "Buy", Texts::Get("menu.garage.Buy"), Place::Anchored({0.5f, 0}, 0, 70, 460, 130),
                       Call(&m, &MenuManager::Buy), theme::kPrimary, 56);
    MenuButton(p, "Back", Texts::Get("menu.Back"), Place::Anchored({0, 0}, 60, 70, 320, 120),
               Call(&m, &MenuManager::Back), theme::kPanelLight);
}

}  // namespace menuscene
