#pragma once
// Keys, named axes, the pointer and touches, the device's acceleration and the game controller.
//
// Devices feed an InputState (the SDL backend from real events, the scripted source in tests and
// automation); Input is the static view the game reads. Key names are SDL's ("Up", "W",
// "Left Shift", "Space", "Return", "Escape"), compared without regard to case.
//
// Named axes (the usual smoothing: a key axis moves towards its target at 3 units/s and snaps
// back through 0 when reversed; controller axes are raw with a 0.19 dead zone):
//   "Horizontal"  Left/A -1, Right/D +1, or the left stick      "Vertical"  Down/S -1, Up/W +1, or the stick
//   "Jump"        Space                                          "Mouse X" / "Mouse Y"  pointer motion
//   "RT" / "LT"   triggers 0..1         "Triggers"  RT - LT
//   "LeftAnalogHorizontal" / "LeftAnalogVertical"   "RightAnalogHorizontal" / "RightAnalogVertical"
// Controller buttons: "A" "B" "X" "Y" "Back" "Guide" "Start" "LeftAnalogueClick" "RightAnalogueClick"
// "LB" "RB" "DPadUp" "DPadDown" "DPadLeft" "DPadRight", also by number 0..19 in that order.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/World.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace kv {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // pixels, origin bottom-left like the usual engines' touch API
    Vector2 deltaPosition;  // pixels moved since the last frame
    TouchPhase phase = TouchPhase::Began;
};

// clang-format off
enum class ControllerButton : int {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DPadUp, DPadDown, DPadLeft, DPadRight, Count
};
// clang-format on
enum class ControllerAxis : int { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

// Raw device state for one frame; the sources write it, InputSystem turns it into edges and axes.
class InputSystem : public Subsystem {
public:
    InputSystem();
    void BeginFrame() override;  // applies the queued device changes and computes edges and axes

    // --- device sources (SDL backend, scripted input, tests) ---
    void SetKey(std::string_view name, bool down);
    void SetMouseButton(int button, bool down);
    void SetMousePosition(Vector2 screenPixelsTopLeft);
    void AddMouseMotion(Vector2 pixels);
    void TouchDown(int fingerId, Vector2 screenPixelsTopLeft);
    void TouchMove(int fingerId, Vector2 screenPixelsTopLeft);
    void TouchUp(int fingerId);
    void SetAcceleration(Vector3 g);  // in g, device axes
    void SetControllerConnected(bool connected);
    void SetControllerButton(ControllerButton b, bool down);
    void SetControllerAxis(ControllerAxis a, float value);  // sticks -1..1, triggers 0..1
    void SetScreenSize(int width, int height);
    // The mouse acts as one touch on the desktop (finger id -1) unless switched off.
    bool mouseAsTouch = true;

    // --- reads ---
    bool GetKey(std::string_view name) const;
    bool GetKeyDown(std::string_view name) const;
    bool GetKeyUp(std::string_view name) const;
    bool anyKeyDown() const { return anyKeyDown_; }
    float GetAxis(std::string_view name) const;
    float GetAxisRaw(std::string_view name) const;
    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    bool GetMouseButton(int b) const;
    bool GetMouseButtonDown(int b) const;
    bool GetMouseButtonUp(int b) const;
    Vector3 mousePosition() const;  // pixels, origin bottom-left
    const std::vector<Touch>& touches() const { return touches_; }
    Vector3 acceleration() const { return acceleration_; }
    bool controllerConnected() const { return controllerConnected_; }
    bool ControllerButtonHeld(int index) const;
    float ControllerAxisValue(ControllerAxis a) const;
    int screenWidth() const { return screenW_; }
    int screenHeight() const { return screenH_; }

    static std::string Normalize(std::string_view keyName);

private:
    struct AxisState {
        float value = 0;
    };
    float KeyAxisTarget(std::string_view name) const;
    float ControllerAxisFor(std::string_view name) const;

    std::unordered_set<std::string> held_, pendingDown_, pendingUp_, down_, up_;
    std::unordered_map<std::string, AxisState> axes_;
    std::array<bool, 8> mouse_{}, mousePrev_{}, mouseNow_{};
    Vector2 mousePos_;
    Vector2 mouseMotion_, mouseMotionFrame_;
    struct Finger {
        Vector2 pos, prev;
        bool began = true, ended = false;
    };
    std::unordered_map<int, Finger> fingers_;
    std::vector<int> fingerOrder_;
    std::vector<Touch> touches_;
    Vector3 acceleration_{0, 0, -1};
    bool controllerConnected_ = false;
    std::array<bool, static_cast<int>(ControllerButton::Count)> pad_{}, padPrev_{}, padNow_{};
    std::array<float, static_cast<int>(ControllerAxis::Count)> padAxis_{};
    int screenW_ = 1280, screenH_ = 720;
    bool anyKeyDown_ = false;
};

// The game's view of the current world's input (all reads are neutral when there is none).
class Input {
public:
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    static bool anyKeyDown();
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetMouseButton(int b);
    static bool GetMouseButtonDown(int b);
    static bool GetMouseButtonUp(int b);
    static Vector3 mousePosition();
    static int touchCount();
    static Touch GetTouch(int index);
    static Vector3 acceleration();
    static bool controllerConnected();
    static bool ControllerButtonHeld(int index);
    static InputSystem* System();
};

}  // namespace kv
