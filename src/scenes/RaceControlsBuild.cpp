#include "scenes/RaceControlsBuild.h"

#include <string>

#include "camera/CameraManager.h"
#include "camera/PlayerCamera.h"
#include "content/UiSprites.h"
#include "hud/RaceUI.h"
#include "menu/MenuManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "race/Levelmanager.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"
#include "scenes/UiBuild.h"
#include "vehicle/ControlModeSwitch.h"
#include "vehicle/InputManager.h"
#include "vehicle/MobileControlManager.h"
#include "vehicle/RiderRaceLink.h"
#include "vehicle/UIButton.h"

using kv::GameObject;
using kv::Vector2;
using ui::Place;
namespace sprites = content::sprites;

namespace {

// Layout in canvas units of the 1920x1080 reference: round pads big enough for a thumb, kept to the
// screen's lower corners where the thumbs rest.
constexpr int kControlsSortingOrder = 5;  // above the HUD, below pop-ups
constexpr float kSteerSize = 260.0f;
constexpr float kThrottleSize = 280.0f;
constexpr float kBrakeSize = 220.0f;
constexpr float kNitroSize = 180.0f;
constexpr float kActionSize = 130.0f;
constexpr float kPauseSize = 120.0f;
constexpr float kIconShare = 0.5f;      // icon size as a share of its pad
constexpr float kTiltHintShare = 0.8f;  // the tilt hint against a steering pad
// The arrows build their steering up slowly, so a tap changes lane instead of turning the bike.
constexpr float kSteerPadSensitivity = 0.55f;  // units per second (the other pads ramp at 1.5)
constexpr float kPressedScale = 0.92f;         // a held pad shrinks a little under the thumb
constexpr float kPressFollowRate = 20.0f;      // 1/s: how fast the look follows the press

const kv::Color kPadIdle{0.05f, 0.06f, 0.10f, 0.45f};
const kv::Color kPadHeld{1.0f, 0.42f, 0.10f, 0.80f};
const kv::Color kRing{1.0f, 1.0f, 1.0f, 0.55f};
const kv::Color kIcon{1.0f, 1.0f, 1.0f, 0.95f};
const kv::Color kNitroRing{0.10f, 0.78f, 1.0f, 0.85f};

// The pad's look follows its button: it lights up and sinks a little while a finger holds it, so
// the player sees that a touch landed.
class PressLook : public kv::Behaviour {
public:
    kv::Ref<UIButton> button;
    kv::Ref<kv::Image> pad;
    void Update() override {
        if (!button || !pad) return;
        float follow = kv::Mathf::Clamp01(kPressFollowRate * kv::Time::unscaledDeltaTime());
        float held = button->buttonPressed ? 1.0f : 0.0f;
        amount_ += (held - amount_) * follow;
        pad->SetColor(kv::Color::Lerp(kPadIdle, kPadHeld, amount_));
        float s = kv::Mathf::Lerp(1.0f, kPressedScale, amount_);
        transform()->SetLocalScale({s, s, 1.0f});
    }

private:
    float amount_ = 0.0f;
};

// A picture that takes no touches (they go to the pad under it).
kv::Image* Icon(GameObject* parent, const std::string& name, const std::string& sprite, const Place& place,
                const kv::Color& color) {
    kv::Image* img = ui::Panel(parent, name, place, color, sprite);
    img->type = kv::Image::Type::Simple;
    img->preserveAspect = true;
    img->raycastTarget = false;
    return img;
}

kv::Image* Icon(GameObject* parent, const std::string& name, const std::string& sprite, float size,
                const kv::Color& color) {
    return Icon(parent, name, sprite, Place::Centre(0, 0, size, size), color);
}

// A round pad: dark disc (the touch target), a ring and the icon.
UIButton* Pad(GameObject* parent, const std::string& name, UIButton::ButtonAction action, const Place& place,
              const std::string& icon, const kv::Color& ring = kRing) {
    kv::Image* disc = ui::Panel(parent, name, place, kPadIdle, sprites::kCircle);
    disc->type = kv::Image::Type::Simple;
    GameObject* go = disc->gameObject();
    Icon(go, name + "Ring", sprites::kRing, place.size.x, ring);
    if (!icon.empty()) Icon(go, name + "Icon", icon, place.size.x * kIconShare, kIcon);
    auto* button = go->AddComponent<UIButton>();
    button->buttonAction = action;
    auto* look = go->AddComponent<PressLook>();
    look->button = button;
    look->pad = disc;
    return button;
}

// Anchored at a screen corner or edge, the pad's centre `x`, `y` canvas units in from it.
Place At(Vector2 anchor, float x, float y, float size) {
    return {anchor, anchor, {x, y}, {size, size}, {0.5f, 0.5f}};
}

void BuildTouchPanel(GameObject* canvas, MobileControlManager& manager) {
    GameObject* touch = ui::Node(canvas, "touchPanel", Place::Fill());
    const Vector2 bottomLeft{0, 0};
    Pad(touch, "SteerLeft", UIButton::ButtonAction::SteerLeft, At(bottomLeft, 200, 200, kSteerSize),
        sprites::kArrowLeft)
        ->inputSensitivity = kSteerPadSensitivity;
    Pad(touch, "SteerRight", UIButton::ButtonAction::SteerRight, At(bottomLeft, 500, 200, kSteerSize),
        sprites::kArrowRight)
        ->inputSensitivity = kSteerPadSensitivity;
    manager.touchPanel = touch;

    GameObject* tilt = ui::Node(canvas, "tiltPanel", Place::Fill());
    Icon(tilt, "TiltHint", sprites::kTilt, At(bottomLeft, 220, 200, kSteerSize * kTiltHintShare), kRing);
    manager.tiltPanel = tilt;
}

void BuildPedals(GameObject* canvas) {
    const Vector2 bottomRight{1, 0}, rightMiddle{1, 0.5f}, topRight{1, 1};
    Pad(canvas, "Accelerate", UIButton::ButtonAction::Accelerate, At(bottomRight, -200, 210, kThrottleSize),
        sprites::kGas);
    Pad(canvas, "Brake", UIButton::ButtonAction::Brake, At(bottomRight, -500, 160, kBrakeSize),
        sprites::kBrake);
    Pad(canvas, "Nitro", UIButton::ButtonAction::Nitro, At(bottomRight, -470, 420, kNitroSize),
        sprites::kNitro, kNitroRing);
    UIButton* camera = Pad(canvas, "SwitchCamera", UIButton::ButtonAction::SwitchCamera,
                           At(rightMiddle, -100, 60, kActionSize), "");
    Icon(camera->gameObject(), "SwitchCameraLens", sprites::kRing, kActionSize * 0.42f, kIcon);
    Icon(camera->gameObject(), "SwitchCameraPupil", sprites::kCircle, kActionSize * 0.18f, kIcon);
    Pad(canvas, "Respawn", UIButton::ButtonAction::Respawn, At(rightMiddle, -100, -100, kActionSize),
        sprites::kRestart);
    Pad(canvas, "Pause", UIButton::ButtonAction::Pause, At(topRight, -90, -90, kPauseSize), sprites::kPause);
}

}  // namespace

void InstallRiderRaceHooks() {
    RiderRaceLink::raceStarted = [] { return RaceManager::instance && RaceManager::instance->raceStarted; };
    RiderRaceLink::respawnRacer = [](GameObject& racer, float ignoreSeconds) {
        RaceManager* race = RaceManager::instance;
        Statistics* stats = racer.GetComponent<Statistics>();
        if (race && stats) race->RespawnRacer(&racer, stats->lastPassedNode, ignoreSeconds);
    };
    RiderRaceLink::pauseRace = [] {
        if (RaceManager::instance) RaceManager::instance->PauseRace();
    };
    RiderRaceLink::pauseResume = [] {
        if (RaceManager::instance) RaceManager::instance->PauseRace();
    };
    RiderRaceLink::backmoving = [] { return RaceUI::Backmoving; };
    RiderRaceLink::switchCamera = [] {
        if (PlayerCamera* camera = CameraManager::PlayerCameraBehaviour()) camera->SwitchCameras();
    };
    RiderRaceLink::hideAccelerateHelp = [] {
        if (Levelmanager::mee) Levelmanager::mee->disableHelpAccel();
    };
    RiderRaceLink::currentLevel = [] { return MenuManager::CurrentLevel; };
}

void BuildRaceControls(kv::Scene&) {
    InstallRiderRaceHooks();
    GameObject::Create("InputManager")->AddComponent<InputManager>();
    GameObject* canvas = ui::Canvas("RaceControls", kControlsSortingOrder);
    auto* manager = canvas->AddComponent<MobileControlManager>();
    canvas->AddComponent<ControlModeSwitch>()->controls = manager;
    BuildTouchPanel(canvas, *manager);
    BuildPedals(canvas);
}
