// The garage: the bike catalogue on the turntable, the stat bars, the prompt pop-up and buying.
#include <algorithm>

#include "menu/MenuManager.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Ui.h"
#include "state/PlayerData.h"
#include "state/PrefKeys.h"
#include "state/Texts.h"

using kv::PlayerPrefs;

namespace {

constexpr float kShownHeight = -0.7399999f;  // local y of the bike on the turntable
constexpr float kSunkHeight = -15.0f;        // local y of a bike sunk out of view

// The tween is limited to the y axis in local space, so the zeros for x and z do not move the bike
// sideways.
void MoveHeight(kv::GameObject* go, float y, kv::TweenArgs args) {
    kv::Tween::MoveTo(go, {0.0f, y, 0.0f}, args.Axes(kv::TweenAxes::y).Local());
}

// Replaces rather than adds, because the same prompt buttons are wired again on each opening;
// added handlers would pile up and one click would run several.
void ReplaceClick(const kv::Ref<kv::Button>& button, std::function<void()> fn) {
    if (button) button->onClick.ReplaceListeners(std::move(fn));
}

}  // namespace

// Brings up the bike that vehicleIndex names and redraws the screen. The loop acts at most once;
// an index outside the range, or one without a bike, does nothing at all.
void MenuManager::CycleVehicles() {
    for (int i = 0; i < kVehicleCount; ++i) {
        if (i != vehicleIndex) continue;
        MenuVehicle* shown = ShownVehicle();
        if (!shown) continue;
        if (shown->vehicle) {
            // The one second delay lets the outgoing bike, which Arrow sinks in half a second,
            // leave before this one rises.
            shown->vehicle->SetActive(true);
            MoveHeight(shown->vehicle, kShownHeight,
                       kv::TweenArgs().Delay(1.0f).Ease(kv::EaseType::easeOutBack));
        }
        // Timed to match the start of the rise, so the rider's look changes while no bike is in
        // view.
        Invoke(&MenuManager::makedelay, 1.0f);
        UpdateUI();
    }
}

void MenuManager::NextArrow() {
    Arrow(true);
}
void MenuManager::PreviousArrow() {
    Arrow(false);
}

// Steps to the neighbouring bike and wraps at both ends: next from kLastVehicle gives 0, previous
// from 0 gives kLastVehicle. The old bike must be sent down before vehicleIndex changes, as
// ShownVehicle follows the index.
void MenuManager::Arrow(bool next) {
    ButtonSFX();
    // ObjClik is false for a second after each step, so quick presses cannot overlap the two
    // movements. The click sound has already played by then, even for an ignored press.
    if (state != State::VehicleSelect || !ObjClik) return;
    if (MenuVehicle* shown = ShownVehicle(); shown && shown->vehicle)
        MoveHeight(shown->vehicle, kSunkHeight, kv::TweenArgs().Time(0.5f).Ease(kv::EaseType::easeInBack));
    if (next)
        vehicleIndex = vehicleIndex >= kLastVehicle ? 0 : vehicleIndex + 1;
    else
        vehicleIndex = vehicleIndex <= 0 ? kLastVehicle : vehicleIndex - 1;
    if (HandImage) HandImage->SetActive(false);
    CycleVehicles();
    Invoke(&MenuManager::resetClick, 1.0f);
    // Only the pressed arrow is greyed out, while ObjClik blocks both. resetClick restores both
    // arrows, so it need not know which one was used.
    const kv::Ref<kv::Button>& pressed = next ? VnextArrow : VprevArrow;
    if (pressed) pressed->SetInteractable(false);
    ObjClik = false;
}

void MenuManager::resetClick() {
    ObjClik = true;
    if (VnextArrow) VnextArrow->SetInteractable(true);
    if (VprevArrow) VprevArrow->SetInteractable(true);
}

// Runs a second after CycleVehicles and reads vehicleIndex at that moment. The texture goes on the
// rider material of entry 0 whichever bike is shown; a bike beyond the end of the rider list
// leaves it unchanged.
void MenuManager::makedelay() {
    auto& v = menuVehicles();
    auto& riders = PersonMaterial();
    if (v.empty() || !v[0].PersonBody) return;
    if (vehicleIndex < 0 || vehicleIndex >= static_cast<int>(riders.size())) return;
    v[0].PersonBody->SetMainTexture(riders[static_cast<size_t>(vehicleIndex)]);
}

// Called each frame to ease the stat bars towards the shown bike's values, so a change of bike
// needs no animation of its own.
void MenuManager::LerpStats() {
    const MenuVehicle* shown = ShownVehicle();
    if (!shown) return;
    // Each frame closes this share of the remaining gap. At 0.02 s it is 0.06, so a bar at 0.5
    // heading for 1.0 moves to 0.53. The clamp makes a frame longer than a third of a second land
    // on the target instead of passing it.
    const float t = std::clamp(kv::Time::deltaTime() * 3.0f, 0.0f, 1.0f);
    auto step = [t](const kv::Ref<kv::Image>& bar, float target) {
        if (bar) bar->SetFillAmount(bar->fillAmount() + (target - bar->fillAmount()) * t);
    };
    step(speed, shown->speed);
    step(accel, shown->acceleration);
    step(handling, shown->handling);
    step(braking, shown->braking);
}

// Fills the garage from the shown bike's unlocked flag: an unowned bike has a price, a lock and a
// buy button, an owned one has the customize button instead.
void MenuManager::RefreshGarage() {
    const MenuVehicle* shown = ShownVehicle();
    if (!shown) return;
    const bool owned = shown->unlocked;
    if (vehicleName) vehicleName->SetText(shown->name);
    if (itemPrice) itemPrice->SetText(owned ? "" : "$ " + kv::FormatN0(static_cast<long long>(shown->price)));
    if (locked) locked->SetEnabled(!owned);
    if (buyVehicleButton) buyVehicleButton->gameObject()->SetActive(!owned);
    if (customizeButton) customizeButton->gameObject()->SetActive(owned);
    if (menuState) menuState->SetText(Texts::Get("menu.states.VehicleSelect"));
    if (shareUnlockBtn) shareUnlockBtn->gameObject()->SetActive(false);
}

// Wires the buttons first and opens the panel last. If the player cannot afford the item, accept
// merely closes the panel.
void MenuManager::ConfigurePrompt(bool canAfford, const std::string& confirm, const std::string& refuse) {
    kv::Ref<MenuManager> self = this;
    if (!canAfford) {
        // The handler outlives this call, so it holds a reference it can test and does nothing if
        // the menu has gone.
        ReplaceClick(accept, [self] {
            if (self) self->ClosePromptPanel();
        });
        if (cancel) cancel->gameObject()->SetActive(false);
        CreatePromptPanel(Texts::Get("menu.prompt.refuseTitle"), refuse);
        return;
    }
    ReplaceClick(accept, [self] {
        if (self) self->AcceptPrompt();
    });
    // A refusal hides this button, so it has to be shown again for the next confirmation.
    if (cancel) cancel->gameObject()->SetActive(true);
    ReplaceClick(cancel, [self] {
        if (self) self->ClosePromptPanel();
    });
    CreatePromptPanel(Texts::Get("menu.prompt.confirmTitle"), confirm);
}

// Compares the balance with the price and starts the purchase for the current state. Bikes and
// affordable tracks are bought within this call, the prompt opening and closing again at once;
// customizations wait for the player to accept.
void MenuManager::Buy() {
    ButtonSFX();
    const int balance = PlayerData::currency;
    switch (state) {
        case State::VehicleSelect: {
            const MenuVehicle* shown = ShownVehicle();
            if (!shown || balance < shown->price) return;  // not enough: no message, no change
            ConfigurePrompt(true, Texts::Get("menu.prompt.confirmVehicle"), "");
            AcceptPrompt();
            return;
        }
        case State::TrackSelect: {
            const MenuTrack* track = StadiumTrack(trackIndex);
            if (!track) return;
            const bool afford = balance >= track->price;
            ConfigurePrompt(afford, Texts::Get("menu.prompt.confirmTrack"),
                            Texts::Get("menu.prompt.refuseTrack"));
            if (afford) AcceptPrompt();
            return;
        }
        // AcceptPrompt runs from the accept button here, so the previews and incartCr must stay
        // untouched while the prompt is open.
        case State::Customize:
            ConfigurePrompt(balance >= incartCr, Texts::Get("menu.prompt.confirmCustomize"),
                            Texts::Get("menu.prompt.refuseCustomize"));
            return;
        default:
            return;
    }
}

void MenuManager::CreatePromptPanel(const std::string& title, const std::string& prompt) {
    if (promptTitle) promptTitle->SetText(title);
    if (promptText) promptText->SetText(prompt);
    if (promptPanel) promptPanel->SetActive(true);
}

// Takes the money and hands over the goods for the current state. It does not check the balance
// itself; Buy has to do that first.
void MenuManager::AcceptPrompt() {
    switch (state) {
        case State::TrackSelect:
            if (MenuTrack* track = StadiumTrack(trackIndex)) {
                PlayerData::DeductCurrency(track->price);
                track->unlocked = true;
                // Kept in the store so that the rebuild at the next menu start honours the purchase.
                PlayerPrefs::SetInt(Keys::Levelss(trackIndex), 1);
            }
            break;
        case State::Customize:
            // Paid before Back, because Back reverts the selection and sets incartCr to 0.
            PlayerData::DeductCurrency(incartCr);
            if (selectedColorID >= 0) ApplyColorCustomization(selectedColorID, vehicleIndex);
            if (selectedRimID >= 0) ApplyRimCustomization(selectedRimID, vehicleIndex);
            // Moves the state on to VehicleSelect, so the UpdateUI below already draws the garage.
            Back();
            break;
        case State::VehicleSelect:
            if (MenuVehicle* shown = ShownVehicle()) {
                PlayerData::DeductCurrency(shown->price);
                shown->unlocked = true;
                PlayerPrefs::SetInt(Keys::VehicleOwned(shown->resourceName), 1);
                // Copies twelve flags on every bike purchase; one that was never stored is copied
                // as 0.
                for (int i = 1; i <= 12; ++i)
                    PlayerPrefs::SetInt(Keys::OrginalunlockedSportbike(i),
                                        PlayerPrefs::GetInt(Keys::Sportbike(i), 0));
            }
            break;
        default:
            break;
    }
    UpdateUI();
    ClosePromptPanel();
}

// Closing also drops the previews and empties the cart, so after a refusal or a cancel the player
// has to select again. After an accepted purchase the saved textures are already cleared and the
// new look stays.
void MenuManager::ClosePromptPanel() {
    if (promptPanel) promptPanel->SetActive(false);
    RevertCustomizationChanges();
    UpdateUI();
}

void MenuManager::SharetoUnlock(int bikeNum) {
    bikeUnlockNum = bikeNum;
    // A reward on its way is only redirected to the new bike.
    if (PlayerPrefs::HasKey(Keys::kShared) || rewardPending_) return;
    rewardPending_ = true;
    // If the menu is destroyed within these five seconds, OnDestroy grants the reward instead.
    Invoke(&MenuManager::DelayRewardBike, 5.0f);
}

void MenuManager::DelayRewardBike() {
    GrantShareReward();
    UpdateUI();
}

// Shared by the delayed call and OnDestroy. The pending flag is cleared first, so whichever comes
// second does nothing.
void MenuManager::GrantShareReward() {
    if (!rewardPending_) return;
    rewardPending_ = false;
    auto& v = menuVehicles();
    // A bad number uses up the pending request but leaves kShared unwritten, so another share can
    // still earn a bike.
    if (bikeUnlockNum < 0 || bikeUnlockNum >= static_cast<int>(v.size())) {
        kv::Log::Warning("the share reward names bike ", bikeUnlockNum, ", which is not in the catalogue");
        return;
    }
    // Marked as granted only now, so that a menu left within the wait does not lose the bike.
    PlayerPrefs::SetString(Keys::kShared, "true");
    MenuVehicle& bike = v[static_cast<size_t>(bikeUnlockNum)];
    bike.unlocked = true;
    PlayerPrefs::SetInt(Keys::VehicleOwned(bike.resourceName), 1);
}
