// The player's controls: the on-screen pads and their ramp, several fingers at once, touch and tilt
// steering with the saved sensitivities, auto-acceleration, the keyboard and the game controller,
// the control panels and their buttons' actions.
#include <string>

#include "platform/core/Scene.h"
#include "scenes/RaceControlsBuild.h"
#include "state/PrefKeys.h"
#include "vehicle/ControlModeSwitch.h"
#include "vehicle/InputManager.h"
#include "vehicle/MobileControlManager.h"
#include "vehicle/MotorbikeTemplate.h"
#include "vehicle/PlayerControl.h"
#include "vehicle/RiderRig.h"
#include "vehicle/UIButton.h"

using kv::PlayerPrefs;
using Delivery = kv::EventSystem::Delivery;

namespace {

// Drives the player's controls from the input side and checks what reaches the bike. Race builds a
// scene, then a test presses pads, keys, controller axes or tilt on the rig, runs frames, and
// reads motorInput, steerInput, brakeInput and usingNitro from the bike. Actions such as respawn
// and pause are read from the rig's counters instead. Preferences have to be stored before Race,
// or be followed by a call to UpdateControls. A test that loops over cases destroys the bike, the
// controls and the input manager before it builds the next set.
class Controls : public ridertest::RiderRig {
protected:
    // Filled by Race, or by the tests that assemble their own scene. After a case destroys the
    // bike both pointers are stale until the next Race sets them again.
    Motorbike_Controller* bike = nullptr;
    PlayerControl* control = nullptr;

    // The race scene's controls, then the player's bike with its control, started.
    void Race(const std::string& controlType = Keys::kTouch) {
        // Saved before anything is built, because the choice of panel and the way of steering are
        // settled by the end of the first frame. Sensitivities and auto-acceleration are left to
        // the caller, who stores them earlier still.
        PlayerPrefs::SetString(Keys::kMobileControlType, controlType);
        BuildRaceControls(world.activeScene());
        CountingHooks();
        bike = CreateMotorbike("Player", MotorbikeTuning{});
        bike->gameObject()->tag = "Player";
        control = bike->gameObject()->AddComponent<PlayerControl>();
        Frames(1);
    }
    kv::GameObject* Pad(const std::string& name) { return world.Find(name); }
    UIButton* Button(const std::string& name) { return Pad(name)->GetComponent<UIButton>(); }
    // A finger (a pointer of its own) goes down on the pad, through real hit testing.
    void Touch(const std::string& name) { ASSERT_EQ(es->Press(Pad(name)), Delivery::Pointer) << name; }
    void Lift(const std::string& name) { es->Release(Pad(name)); }
};

// Ramp moves the value by sensitivity times seconds, up while pressed and down otherwise, and
// clamps it. Held for 1/3 s at 1.5 per second it gains 0.5; released from 0.2 for a whole second
// it would reach -1.3 and rests at 0.
TEST(UIButtonRamp, RisesWhileHeldFallsAfterReleaseAndStaysWithinZeroAndOne) {
    struct Case {
        const char* what;
        float start;
        bool pressed;
        float seconds;
        float sensitivity;
        float expected;
    };
    for (const Case& c : {Case{"a third of a second held", 0.0f, true, 1.0f / 3.0f, 1.5f, 0.5f},
                          Case{"full after two thirds", 0.0f, true, 2.0f / 3.0f, 1.5f, 1.0f},
                          Case{"held on stays full", 1.0f, true, 0.5f, 1.5f, 1.0f},
                          Case{"falls after release", 1.0f, false, 1.0f / 3.0f, 1.5f, 0.5f},
                          Case{"rests at zero", 0.2f, false, 1.0f, 1.5f, 0.0f},
                          Case{"a quicker pad", 0.0f, true, 0.1f, 5.0f, 0.5f}}) {
        SCOPED_TRACE(c.what);
        // This test has no fixture, so each case makes a world for its pad and drops it at the end
        // of the pass.
        kv::World world;
        auto* b = kv::GameObject::Create("Pad")->AddComponent<UIButton>();
        b->inputValue = c.start;
        // The press is set directly on the field and Ramp is called by hand, so neither hit
        // testing nor frame length enters the result.
        b->buttonPressed = c.pressed;
        b->inputSensitivity = c.sensitivity;
        b->Ramp(c.seconds);
        EXPECT_NEAR(b->inputValue, c.expected, 1e-5f);
    }
}

TEST_F(Controls, SeveralFingersHoldSeveralPadsAtOnce) {
    // The table in the sensitivities test pairs this saved 0.3 with a gain of 0.9, so a full
    // steering pad gives 0.9 here and not 1.
    PlayerPrefs::SetFloat(Keys::kMasterTouchSenstivity, 0.3f);  // steering gain 0.9
    Race(Keys::kTouch);
    Touch("Accelerate");
    Touch("SteerRight");
    Touch("Nitro");
    Run(1.0f / 3.0f);
    // Read from the pad instead of written as a number, so the expected steering follows the pad's
    // own rate: rate times 1/3 s times the gain of 0.9.
    const float steerRamp = Button("SteerRight")->inputSensitivity;  // the arrows build up slower
    EXPECT_NEAR(bike->motorInput, 0.5f, 0.03f) << "the throttle pad ramps at 1.5 per second";
    EXPECT_NEAR(bike->steerInput, steerRamp / 3.0f * 0.9f, 0.03f)
        << "steering pad value times the button gain";
    EXPECT_TRUE(bike->usingNitro);

    Lift("SteerRight");
    Touch("SteerLeft");
    // About 1.8 s, enough to fill any pad that ramps at 0.55 per second or faster. The throttle
    // stood near 0.5 and gains 1.5 per second, so it is full well before the end.
    Run(1.0f / 0.55f);
    EXPECT_NEAR(bike->steerInput, -0.9f, 1e-4f) << "the other hand now steers left, fully";
    EXPECT_FLOAT_EQ(bike->motorInput, 1.0f) << "the throttle finger never let go";

    const kv::Vector2 throttle{1920 - 200, 1080 - 210};  // the pad's centre on the screen
    // Pointer 7 is sent by hand because the pad already holds the finger from Touch. With two
    // separate pointers down, one can be lifted while the other stays.
    es->PointerDown(7, throttle);                        // a second finger on the same pad
    Lift("Accelerate");
    Frames(1);
    EXPECT_TRUE(Button("Accelerate")->buttonPressed) << "held until the last finger lets go";
    es->PointerUp(7, throttle);
    Lift("Nitro");
    Frames(1);
    EXPECT_FALSE(Button("Accelerate")->buttonPressed);
    // A ramp falling at 1.5 per second could not get from 1 to 0 in the single frame run here, so
    // a released throttle must bypass the pad's ramp.
    EXPECT_FLOAT_EQ(bike->motorInput, 0.0f) << "releasing the throttle cuts it at once";
    EXPECT_FLOAT_EQ(bike->brakeInput, PlayerControl::kCoastingBrake);
    EXPECT_FALSE(bike->usingNitro);
    // The two presses are the first Touch and pointer 7; lifting a finger adds nothing to the
    // count.
    EXPECT_EQ(accelHintsHidden, 2) << "every press on the throttle hides the level's hint";
}

TEST_F(Controls, SavedSensitivitiesSetTheSteeringGains) {
    struct Case {
        const char* what;
        bool saved;
        float tilt, touch;
        float tiltGain, buttonGain;
    };
    // The saved rows fit 2.5 times the slider for tilt and 3 times for touch, both kept within 0.1
    // and 2.5. Tilt at 0.01 would give 0.025 and is raised to 0.1; touch at 1.0 would give 3 and
    // is cut to 2.5.
    for (const Case& c : {Case{"nothing saved", false, 0, 0, 0.1f, 0.1f},
                          Case{"first-run defaults", true, 0.01f, 0.3f, 0.1f, 0.9f},
                          Case{"top of the sliders", true, 1.0f, 1.0f, 2.5f, 2.5f},
                          Case{"middle", true, 0.5f, 0.5f, 1.25f, 1.5f}}) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case saved, so the order of the rows does not matter. Race
        // writes the control type again afterwards.
        PlayerPrefs::DeleteAll();
        if (c.saved) {
            PlayerPrefs::SetFloat(Keys::kMasterTiltSenstivity, c.tilt);
            PlayerPrefs::SetFloat(Keys::kMasterTouchSenstivity, c.touch);
        }
        Race(Keys::kTilt);
        // Despite its name, M_TouchSenstivity carries the tilt gain; the gain of the on-screen
        // arrows is in M_butnSideSenstivity.
        EXPECT_NEAR(control->M_TouchSenstivity, c.tiltGain, 1e-5f);
        EXPECT_NEAR(control->M_butnSideSenstivity, c.buttonGain, 1e-5f);
        input->SetAcceleration({0.5f, 0.0f, -0.8f});
        Frames(1);
        // In the middle row this is 0.5 * (1.25 + 0.5) = 0.875, and at the top of the sliders 0.5
        // * (2.5 + 0.5) = 1.5, already past full lock.
        EXPECT_NEAR(bike->steerInput, 0.5f * (c.tiltGain + 0.5f), 1e-5f)
            << "tilt times gain plus 0.5, unclamped";
        // The simulated device outlives the bike, so it is levelled again to keep this tilt out of
        // the next case.
        input->SetAcceleration({0.0f, 0.0f, -1.0f});
        // Race creates all three anew, and the lookups by name and the shared instances must find
        // the new ones. The frame that follows runs before anything is rebuilt.
        kv::Destroy(bike->gameObject());
        kv::Destroy(world.Find("RaceControls"));
        kv::Destroy(world.Find("InputManager"));
        Frames(1);
    }
}

TEST_F(Controls, HardTiltSteersPastFullLock) {
    PlayerPrefs::SetFloat(Keys::kMasterTiltSenstivity, 1.0f);
    Race(Keys::kTilt);
    input->SetAcceleration({0.9f, 0.0f, -0.4f});
    Frames(1);
    // The top gain of 2.5 plus 0.5 makes 3, so a sideways tilt of 0.9 steers 2.7. The other two
    // axes play no part in the result.
    EXPECT_NEAR(bike->steerInput, 0.9f * 3.0f, 1e-5f);
}

TEST_F(Controls, AutoAccelerationOpensTheThrottleAndLetsTheBrakeThrough) {
    struct Case {
        const char* autoAccel;
        bool brakeHeld;
        float motor, brake;
    };
    // Without auto-acceleration a released throttle sends the coasting brake, whatever the brake pad does.
    for (const Case& c : {Case{"True", true, 1.0f, 1.0f}, Case{"True", false, 1.0f, 0.0f},
                          Case{"False", true, 0.0f, 0.1f}, Case{"", true, 0.0f, 0.1f}}) {
        SCOPED_TRACE(std::string("AutoAcceleration '") + c.autoAccel + (c.brakeHeld ? "', brake held" : "'"));
        // Stored before Race, since the control has already taken it over by the time Race
        // returns. It is a string, and the check below expects only the exact text True to switch
        // it on.
        PlayerPrefs::SetString(Keys::kAutoAcceleration, c.autoAccel);
        Race(Keys::kTouch);
        EXPECT_EQ(control->autoAcceleration, std::string(c.autoAccel) == "True");
        if (c.brakeHeld) Touch("Brake");
        // One second leaves time for the brake pad to ramp to its full 1.0.
        Run(1.0f);
        EXPECT_FLOAT_EQ(bike->motorInput, c.motor);
        EXPECT_FLOAT_EQ(bike->brakeInput, c.brake);
        // Lifted while the pad still exists, so no finger stays down on a destroyed object.
        if (c.brakeHeld) Lift("Brake");
        kv::Destroy(bike->gameObject());
        kv::Destroy(world.Find("RaceControls"));
        kv::Destroy(world.Find("InputManager"));
        Frames(1);
    }
}

TEST_F(Controls, AClosedThrottleRollingBackwardsGetsNoBrake) {
    Race(Keys::kTouch);
    // The same bike is checked with the flag on and then off, one frame each, which shows that the
    // coasting brake is decided anew from frame to frame.
    backmoving = true;
    Frames(1);
    EXPECT_FLOAT_EQ(bike->brakeInput, 0.0f);
    backmoving = false;
    Frames(1);
    EXPECT_FLOAT_EQ(bike->brakeInput, 0.1f);
}

TEST_F(Controls, KeyboardRidesTheBikeAndActsOncePerPress) {
    Race(Keys::kTouch);
    input->SetKey("Up", true);
    input->SetKey("Right", true);
    input->SetKey("Left Shift", true);
    // Short enough that the steering is still building up, so the check sees the rate and not the
    // limit; the tolerance allows for frame steps.
    Run(0.5f);
    const InputManager::KeyboardInput& keys = InputManager::instance->keyboardInput;
    EXPECT_EQ(control->inputType, PlayerControl::InputTypes::Desktop)
        << "a key hands the bike to the keyboard";
    EXPECT_FLOAT_EQ(bike->motorInput, 1.0f);
    EXPECT_NEAR(bike->steerInput, 0.5f * keys.steerRise, 0.02f) << "the steering key builds up";
    EXPECT_TRUE(bike->usingNitro);
    // Added to the half second before, this carries the key past full, so the exact 1.0 below also
    // checks the clamp.
    Run(1.0f / keys.steerRise);
    EXPECT_FLOAT_EQ(bike->steerInput, 1.0f);
    input->SetKey("Up", false);
    input->SetKey("Right", false);
    input->SetKey("Down", true);
    Run(1.0f / keys.steerFall);
    EXPECT_FLOAT_EQ(bike->steerInput, 0.0f) << "and lets go quickly";
    input->SetKey("Left", true);
    Run(0.25f);
    EXPECT_NEAR(bike->steerInput, -0.25f * keys.steerRise, 0.02f) << "the other way starts from straight";
    input->SetKey("Left", false);
    Run(0.5f);
    EXPECT_FLOAT_EQ(bike->motorInput, 0.0f);
    EXPECT_FLOAT_EQ(bike->brakeInput, 0.1f) << "Down alone closes the throttle: the coasting brake";
    EXPECT_FLOAT_EQ(bike->steerInput, 0.0f);

    // Both keys stay down for all ten frames, so an action tied to the held state would count ten
    // times.
    input->SetKey("Return", true);
    input->SetKey("Escape", true);
    Frames(10);
    EXPECT_EQ(respawns, 1) << "the respawn key acts once per press";
    EXPECT_EQ(pauses, 1);
}

TEST_F(Controls, GameControllerTakesOverAndItsRespawnRepeatsWhileHeld) {
    Race(Keys::kTouch);
    input->SetControllerConnected(true);
    input->SetControllerAxis(kv::ControllerAxis::RightTrigger, 0.6f);
    input->SetControllerAxis(kv::ControllerAxis::LeftX, -1.0f);
    input->SetControllerButton(kv::ControllerButton::A, true);
    // Two frames are far too few for a ramp, so the exact 0.6 and -1.0 show that trigger and stick
    // values pass straight through.
    Frames(2);
    EXPECT_EQ(InputManager::instance->inputDevice, InputManager::InputDevice::XboxController);
    EXPECT_FLOAT_EQ(bike->motorInput, 0.6f);
    EXPECT_FLOAT_EQ(bike->steerInput, -1.0f);
    EXPECT_TRUE(bike->usingNitro);

    input->SetControllerButton(kv::ControllerButton::Y, true);
    Frames(5);
    EXPECT_EQ(respawns, 5) << "held respawn button: every frame";
    input->SetControllerButton(kv::ControllerButton::Y, false);

    input->SetKey("W", true);
    Frames(2);
    EXPECT_EQ(InputManager::instance->inputDevice, InputManager::InputDevice::XboxController)
        << "a key while the controller still moves changes nothing";
    input->SetKey("W", false);
    // Trigger, stick and button all go idle, and a frame passes, before W is pressed afresh. Only
    // then does the keyboard get the device back.
    input->SetControllerAxis(kv::ControllerAxis::RightTrigger, 0.0f);
    input->SetControllerAxis(kv::ControllerAxis::LeftX, 0.0f);
    input->SetControllerButton(kv::ControllerButton::A, false);
    Frames(1);
    input->SetKey("W", true);
    Frames(1);
    EXPECT_EQ(InputManager::instance->inputDevice, InputManager::InputDevice::Keyboard);
}

TEST_F(Controls, ATouchOnAPadHandsTheBikeBackToTheScreen) {
    Race(Keys::kTouch);
    input->SetKey("Up", true);
    Frames(2);
    // Released before the touch, so the full throttle at the end can only come from the pad, which
    // needs 2/3 s of the second that is run.
    input->SetKey("Up", false);
    ASSERT_EQ(control->inputType, PlayerControl::InputTypes::Desktop);
    Touch("Accelerate");
    Run(1.0f);
    EXPECT_EQ(control->inputType, PlayerControl::InputTypes::Automatic);
    EXPECT_FLOAT_EQ(bike->motorInput, 1.0f);
}

TEST_F(Controls, TheSavedControlTypeChoosesThePanel) {
    struct Case {
        const char* type;
        bool touchShown, tiltShown;
        PlayerControl::MobileSteerType steer;
    };
    // The builder shows both panels; an unknown type leaves them so.
    for (const Case& c : {Case{"Touch", true, false, PlayerControl::MobileSteerType::TouchSteer},
                          Case{"Tilt", false, true, PlayerControl::MobileSteerType::TiltToSteer},
                          Case{"Sideways", true, true, PlayerControl::MobileSteerType::TiltToSteer}}) {
        SCOPED_TRACE(c.type);
        Race(c.type);
        // Fetched again in each case, because Race builds a new manager every time.
        auto* manager = MobileControlManager::instance.get();
        EXPECT_EQ(manager->touchPanel->activeSelf(), c.touchShown);
        EXPECT_EQ(manager->tiltPanel->activeSelf(), c.tiltShown);
        EXPECT_EQ(control->mobileSteerType, c.steer);
        EXPECT_EQ(manager->playerControl.get(), control);
        kv::Destroy(bike->gameObject());
        kv::Destroy(world.Find("RaceControls"));
        kv::Destroy(world.Find("InputManager"));
        Frames(1);
    }
}

TEST_F(Controls, SwitchingToTouchMidRaceWiresTheArrowsWithoutDoublingTheActions) {
    Race(Keys::kTilt);
    auto* manager = MobileControlManager::instance.get();
    EXPECT_FALSE(InputManager::instance->mobileInput.steerLeft) << "the hidden arrows are not wired";
    PlayerPrefs::SetString(Keys::kMobileControlType, Keys::kTouch);
    // Called twice on purpose: wiring that added handlers on each call would make the single
    // clicks below count more than once.
    manager->UpdateControls(PlayerControl::mee, false);
    manager->UpdateControls(PlayerControl::mee, false);
    EXPECT_TRUE(manager->touchPanel->activeSelf());
    EXPECT_EQ(InputManager::instance->mobileInput.steerLeft.get(), Button("SteerLeft"));
    EXPECT_EQ(control->mobileSteerType, PlayerControl::MobileSteerType::TouchSteer);
    for (const char* name : {"Pause", "SwitchCamera", "Respawn"}) es->Click(Pad(name));
    EXPECT_EQ(pauseResumes, 1);
    EXPECT_EQ(cameraSwitches, 1);
    EXPECT_EQ(respawns, 1);
}

// A scene that keeps an action button inside a steering panel: the button of the panel hidden at the
// start gets its handler once the panel is shown.
TEST_F(Controls, AnActionButtonOfTheHiddenPanelWorksOnceItsPanelIsShown) {
    // The scene is put together by hand because the action button has to sit inside the steering
    // panel that the saved Tilt type hides in the first frame.
    PlayerPrefs::SetString(Keys::kMobileControlType, Keys::kTilt);
    CountingHooks();
    kv::GameObject::Create("InputManager")->AddComponent<InputManager>();
    auto* root = kv::GameObject::Create("Controls");
    auto* manager = root->AddComponent<MobileControlManager>();
    manager->touchPanel = kv::GameObject::Create("touchPanel", root->transform());
    manager->tiltPanel = kv::GameObject::Create("tiltPanel", root->transform());
    auto* respawn =
        kv::GameObject::Create("Respawn", manager->touchPanel->transform())->AddComponent<UIButton>();
    respawn->buttonAction = UIButton::ButtonAction::Respawn;
    bike = CreateMotorbike("Player", MotorbikeTuning{});
    control = bike->gameObject()->AddComponent<PlayerControl>();
    Frames(1);
    ASSERT_FALSE(manager->touchPanel->activeSelf());
    // While its panel is hidden the button has no handler at all. The first update that shows the
    // panel adds one, and the second must not add another.
    EXPECT_EQ(respawn->onClick.listenerCount(), 0u);
    PlayerPrefs::SetString(Keys::kMobileControlType, Keys::kTouch);
    manager->UpdateControls(control, false);
    manager->UpdateControls(control, false);
    EXPECT_EQ(respawn->onClick.listenerCount(), 1u);
    respawn->onClick.Invoke();
    EXPECT_EQ(respawns, 1);
}

TEST_F(Controls, WithoutAnInputManagerTheBikeGetsNoInput) {
    bike = CreateMotorbike("Player", MotorbikeTuning{});
    control = bike->gameObject()->AddComponent<PlayerControl>();
    // A value that is neither 0 nor the 1 of the held key, so any write to the throttle would
    // show, even one that resets it.
    bike->motorInput = 0.25f;
    input->SetKey("Up", true);
    Frames(5);
    EXPECT_FALSE(control->enabled());
    EXPECT_FLOAT_EQ(bike->motorInput, 0.25f);
    EXPECT_EQ(PlayerControl::mee.get(), control);
}

TEST_F(Controls, TheControlTypeIsWrittenOnlyWhenMissing) {
    for (const char* saved : {"", "Touch"}) {
        SCOPED_TRACE(saved);
        PlayerPrefs::DeleteAll();
        if (*saved) PlayerPrefs::SetString(Keys::kMobileControlType, saved);
        auto* go = kv::GameObject::Create("Controls");
        go->AddComponent<MobileControlManager>();
        // No frame has run since the component was added, so the default must be written while it
        // is being added. A type that was already saved comes through unchanged.
        EXPECT_EQ(PlayerPrefs::GetString(Keys::kMobileControlType), *saved ? saved : "Tilt");
        kv::Destroy(go);
        Frames(1);
    }
}

}  // namespace
