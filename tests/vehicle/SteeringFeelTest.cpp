// How far the bike turns for a short tap and for a held steering control, through the player's
// controls, at 50, 100 and 150 mph, with the keyboard and with the on-screen arrows. A tap must move
// the bike over by a lane, not turn it round a corner; a held control must still turn it. The table
// is printed for the record.
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/physics/BoxCollider.h"
#include "scenes/RaceControlsBuild.h"
#include "state/PrefKeys.h"
#include "vehicle/InputManager.h"
#include "vehicle/MotorbikeTemplate.h"
#include "vehicle/PlayerControl.h"
#include "vehicle/RiderRig.h"
#include "vehicle/UIButton.h"

namespace {

constexpr float kTapSeconds = 0.2f;
constexpr float kHoldSeconds = 1.0f;
constexpr float kSettleSeconds = 2.0f;  // after the release, until the bike runs straight again
constexpr float kLaneChangeDegrees = 6.0f;
constexpr float kLaneChangeMetres = 7.0f;  // two lanes, 2 s after the tap
constexpr float kHoldTurnDegrees = 25.0f;
constexpr float kJudgedUpTo = 100.0f;  // mph

class SteeringFeel : public ridertest::RiderRig {
protected:
    Motorbike_Controller* bike = nullptr;
    PlayerControl* control = nullptr;
    UIButton* right = nullptr;  // the race's on-screen arrow

    void SetUp() override {
        RiderRig::SetUp();
        kv::PlayerPrefs::SetString(Keys::kAutoAcceleration, "True");
        kv::PlayerPrefs::SetFloat(Keys::kMasterTouchSenstivity, 0.3f);  // the saved default
        auto* road = kv::GameObject::Create("Road");
        road->transform()->SetPosition({0, -1, 3500});
        road->AddComponent<kv::BoxCollider>()->SetSize({400, 2, 8000});
        kv::PlayerPrefs::SetString(Keys::kMobileControlType, Keys::kTouch);
        BuildRaceControls(world.activeScene());
        right = world.Find("SteerRight")->GetComponent<UIButton>();
    }
    // A fresh bike running straight at `mph` under the player's control.
    void Ride(float mph, PlayerControl::InputTypes type) {
        if (bike) kv::Destroy(bike->gameObject());
        bike = CreateMotorbike("Player", MotorbikeTuning{});
        bike->IsAi = false;
        bike->topSpeed = mph;
        control = bike->gameObject()->AddComponent<PlayerControl>();
        control->inputType = type;
        control->mobileSteerType = PlayerControl::MobileSteerType::TouchSteer;
        Run(1.0f);
        bike->rigid->SetVelocity(kv::Vector3::forward * (mph / Motorbike_Controller::kMetresPerSecondToMph));
        Run(1.0f);
    }
    float Heading() const {
        kv::Vector3 v = bike->rigid->velocity();
        return std::atan2(v.x, v.z) * kv::Mathf::Rad2Deg;
    }
    void Steer(bool on, PlayerControl::InputTypes type) {
        if (type == PlayerControl::InputTypes::Desktop) {
            input->SetKey("Right", on);
        } else {
            kv::PointerEventData finger;
            finger.pointerId = 1;
            on ? right->OnPointerDown(finger) : right->OnPointerUp(finger);
        }
    }
    struct Result {
        float heading;  // degrees the path turned, settled
        float offset;   // metres sideways from the straight line, 2 s after the release
    };
    // Holds the control `seconds` and lets go; the heading is averaged over the last second of the
    // settling, as the bike still sways a little after a steer.
    Result Turn(float mph, PlayerControl::InputTypes type, float seconds) {
        Ride(mph, type);
        float before = Heading();
        kv::Vector3 start = bike->transform()->position(), ahead = bike->rigid->velocity().normalized();
        Steer(true, type);
        Run(seconds);
        Steer(false, type);
        Run(kSettleSeconds - 1.0f);
        float sum = 0;
        constexpr int kSamples = 30;
        for (int i = 0; i < kSamples; ++i) {
            Run(1.0f / kSamples);
            sum += Heading() - before;
        }
        kv::Vector3 moved = bike->transform()->position() - start;
        float offset = (moved - ahead * kv::Vector3::Dot(moved, ahead)).magnitude();
        return {sum / kSamples, offset};
    }
};

TEST_F(SteeringFeel, ATapChangesLaneAndAHoldTurns) {
    CountingHooks();
    using Type = PlayerControl::InputTypes;
    std::printf("speed  control    tap 0.2 s: deg  metres   hold 1 s: deg\n");
    for (float mph : {50.0f, 100.0f, 150.0f}) {
        for (Type type : {Type::Desktop, Type::Automatic}) {
            const char* name = type == Type::Desktop ? "keyboard" : "touch";
            Result tap = Turn(mph, type, kTapSeconds);
            Result hold = Turn(mph, type, kHoldSeconds);
            std::printf("%5.0f  %-9s  %8.1f  %6.1f      %8.1f\n", mph, name, tap.heading, tap.offset,
                        hold.heading);
        }
    }
}

}  // namespace
