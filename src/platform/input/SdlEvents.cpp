/*
 * Translates SDL events into calls on the InputSystem and, when there is one, the UI's
 * EventSystem. Poll drains the event queue through HandleEvent, then samples the accelerometer
 * once, and returns the window and application events as flags for the caller to act on. Init
 * opens the devices present at start-up, while later controller arrivals and removals come through
 * the event queue. At most one controller and one accelerometer are open at a time.
 */
#include "platform/input/SdlEvents.h"

#include <SDL.h>

#include <cmath>
#include <vector>

#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"

namespace kv {

namespace {

constexpr float kStandardGravity = 9.80665f;  // m/s², SDL reports the accelerometer in these units

ControllerButton MapButton(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return ControllerButton::A;
        case SDL_CONTROLLER_BUTTON_B: return ControllerButton::B;
        case SDL_CONTROLLER_BUTTON_X: return ControllerButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return ControllerButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK: return ControllerButton::Back;
        case SDL_CONTROLLER_BUTTON_GUIDE: return ControllerButton::Guide;
        case SDL_CONTROLLER_BUTTON_START: return ControllerButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return ControllerButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return ControllerButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return ControllerButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return ControllerButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return ControllerButton::DPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return ControllerButton::DPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return ControllerButton::DPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return ControllerButton::DPadRight;
        // Count stands for "no match", so the caller must test for it before using the result as
        // an index.
        default: return ControllerButton::Count;
    }
}

bool MapAxis(Uint8 a, ControllerAxis& out) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX: out = ControllerAxis::LeftX; return true;
        case SDL_CONTROLLER_AXIS_LEFTY: out = ControllerAxis::LeftY; return true;
        case SDL_CONTROLLER_AXIS_RIGHTX: out = ControllerAxis::RightX; return true;
        case SDL_CONTROLLER_AXIS_RIGHTY: out = ControllerAxis::RightY; return true;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: out = ControllerAxis::LeftTrigger; return true;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: out = ControllerAxis::RightTrigger; return true;
        // An unknown axis leaves out unset, so it may be read only after a true result.
        default: return false;
    }
}

}  // namespace

// Holds the open SDL devices, which the destructor of SdlEvents closes. The input and ui pointers
// are borrowed and must outlive their use here; input is used without a null check, whereas ui may
// be null.
struct SdlEvents::Impl {
    InputSystem* input = nullptr;
    EventSystem* ui = nullptr;
    SDL_GameController* pad = nullptr;
    SDL_Sensor* accel = nullptr;
    bool padHasAccel = false;
    bool initialised = false;

    void OpenController(int index) {
        // The first controller keeps the slot until it is closed. This also makes it harmless when
        // a controller opened by Init is announced again by an added event.
        if (pad || !SDL_IsGameController(index)) return;
        pad = SDL_GameControllerOpen(index);
        if (!pad) return;
        input->SetControllerConnected(true);
        // SDL leaves controller sensors off until they are enabled, so the flag is true only if
        // the pad has an accelerometer and switching it on succeeded.
        padHasAccel = SDL_GameControllerHasSensor(pad, SDL_SENSOR_ACCEL) &&
                      SDL_GameControllerSetSensorEnabled(pad, SDL_SENSOR_ACCEL, SDL_TRUE) == 0;
    }
    // Takes SDL's instance id, not the device index that OpenController takes. Removal of a
    // controller other than the open one is ignored.
    void CloseController(SDL_JoystickID id) {
        if (!pad || SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != id) return;
        SDL_GameControllerClose(pad);
        pad = nullptr;
        padHasAccel = false;
        input->SetControllerConnected(false);
    }
    void OpenAccelerometer() {
        // The loop ends at the first accelerometer that opens; if opening one fails, accel stays
        // null and the search goes on.
        for (int i = 0; i < SDL_NumSensors() && !accel; ++i)
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) accel = SDL_SensorOpen(i);
    }
};

SdlEvents::SdlEvents(InputSystem* input, EventSystem* ui) : impl_(std::make_unique<Impl>()) {
    impl_->input = input;
    impl_->ui = ui;
}

SdlEvents::~SdlEvents() {
    // Devices are closed before their subsystems are shut down. If Init failed or was never
    // called, initialised is false and nothing is shut down.
    if (impl_->pad) SDL_GameControllerClose(impl_->pad);
    if (impl_->accel) SDL_SensorClose(impl_->accel);
    if (impl_->initialised) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

bool SdlEvents::Init(std::string* error) {
    // On failure no device is opened and error, which may be null, receives SDL's reason.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR | SDL_INIT_EVENTS) != 0) {
        if (error) *error = std::string("the game controller support could not start: ") + SDL_GetError();
        return false;
    }
    impl_->initialised = true;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) impl_->OpenController(i);
    impl_->OpenAccelerometer();
    return true;
}

// Prefers the device's own accelerometer and falls back to the controller's. When neither gives a
// reading, the last acceleration stays in place. A reading of 9.80665 m/s² along an axis becomes 1
// g.
void SdlEvents::ReadSensors() {
    float v[3] = {0, 0, 0};
    bool have = false;
    if (impl_->accel && SDL_SensorGetData(impl_->accel, v, 3) == 0) have = true;
    if (!have && impl_->pad && impl_->padHasAccel &&
        SDL_GameControllerGetSensorData(impl_->pad, SDL_SENSOR_ACCEL, v, 3) == 0)
        have = true;
    // The game reads acceleration in g, with the device's axes: x to the right, y up, z out of the screen.
    if (have) impl_->input->SetAcceleration(Vector3(v[0], v[1], v[2]) * (1.0f / kStandardGravity));
}

// Flags add up over all events handled in one call, so focusLost and focusGained can both be set,
// with no record of which came first. Several resizes leave the last size.
AppEvents SdlEvents::Poll() {
    AppEvents out;
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(&e, out);
    ReadSensors();
    return out;
}

// The pointer must refer to an SDL_Event. Flags in out are set but never cleared here, so the
// caller supplies a fresh AppEvents.
void SdlEvents::HandleEvent(const void* sdlEvent, AppEvents& out) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    InputSystem* in = impl_->input;
    EventSystem* ui = impl_->ui;
    // SDL gives mouse positions in window units. With a pixelScale of 2, a click at (100, 50)
    // becomes pixel (200, 100).
    auto px = [&](float x, float y) { return Vector2(x * pixelScale, y * pixelScale); };
    {
        switch (e.type) {
            case SDL_QUIT: out.quit = true; break;
            case SDL_APP_WILLENTERBACKGROUND: out.focusLost = true; break;
            case SDL_APP_DIDENTERFOREGROUND: out.focusGained = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                    out.focusLost = true;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED)
                    out.focusGained = true;
                // The size is only reported here. Finger positions are scaled by the InputSystem's
                // own screen size, which changes through SetScreenSize.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    out.resized = true;
                    out.width = static_cast<int>(std::lround(e.window.data1 * pixelScale));
                    out.height = static_cast<int>(std::lround(e.window.data2 * pixelScale));
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                bool down = e.type == SDL_KEYDOWN;
                SDL_Keycode k = e.key.keysym.sym;
                // Auto-repeat is filtered out, so holding Backspace deletes once and holding F11
                // toggles once.
                if (down && !e.key.repeat) {
                    if (k == SDLK_F11 || (k == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))) out.toggleFullscreen = true;
                    if (k == SDLK_F12) out.screenshot = true;
                    if (ui && k == SDLK_BACKSPACE) ui->Backspace();
                    if (ui && (k == SDLK_RETURN || k == SDLK_KP_ENTER)) ui->Submit();
                }
                // The name comes from the keycode, so it follows the keyboard layout. SetKey
                // lowers its case before storing it.
                if (!e.key.repeat) in->SetKey(SDL_GetKeyName(k), down);
                break;
            }
            case SDL_TEXTINPUT:
                // Typed text has its own event because one character may take several keys, or an
                // input method, to produce.
                if (ui) ui->TypeText(e.text.text);
                break;
            case SDL_MOUSEMOTION:
                // SDL can also report a touch as a made-up mouse; handling both would count the
                // same touch twice.
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches come as finger events too
                in->SetMousePosition(px(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                if (ui) ui->PointerMove(-1, px(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                bool down = e.type == SDL_MOUSEBUTTONDOWN;
                Vector2 p = px(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                // The position goes first because a left press starts the mouse's touch at the
                // stored position, which could otherwise be out of date.
                in->SetMousePosition(p);
                // SDL numbers buttons from 1, so left becomes 0, the button that SetMouseButton
                // can turn into a touch.
                in->SetMouseButton(e.button.button - 1, down);
                if (ui && e.button.button == SDL_BUTTON_LEFT) {
                    // The UI knows the mouse as pointer -1, the same id the InputSystem uses for
                    // the mouse's touch.
                    if (down)
                        ui->PointerDown(-1, p);
                    else
                        ui->PointerUp(-1, p);
                }
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger coordinates are fractions of the window, so pixelScale plays no part:
                // (0.5, 0.25) on a 1280 by 720 screen is pixel (640, 180).
                Vector2 p(e.tfinger.x * static_cast<float>(in->screenWidth()),
                          e.tfinger.y * static_cast<float>(in->screenHeight()));
                // The mask fits SDL's 64-bit id into an int and keeps it non-negative, so a finger
                // cannot take the mouse's id of -1.
                int id = static_cast<int>(e.tfinger.fingerId & 0x3fffffff);
                if (e.type == SDL_FINGERDOWN) {
                    in->TouchDown(id, p);
                    if (ui) ui->PointerDown(id, p);
                } else if (e.type == SDL_FINGERMOTION) {
                    in->TouchMove(id, p);
                    if (ui) ui->PointerMove(id, p);
                } else {
                    in->TouchUp(id);
                    if (ui) ui->PointerUp(id, p);
                }
                break;
            }
            // For an added event, which is a device index; for the removed event below it is an
            // instance id, as the two functions expect.
            case SDL_CONTROLLERDEVICEADDED: impl_->OpenController(e.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: impl_->CloseController(e.cdevice.which); break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                ControllerButton b = MapButton(e.cbutton.button);
                if (b != ControllerButton::Count) in->SetControllerButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            }
            case SDL_CONTROLLERAXISMOTION: {
                ControllerAxis a;
                if (!MapAxis(e.caxis.axis, a)) break;
                // Full deflection of 32767 gives 1. The lowest value, -32768, gives slightly less
                // than -1, and SetControllerAxis clamps it.
                float v = static_cast<float>(e.caxis.value) / 32767.0f;
                in->SetControllerAxis(a, v);
                break;
            }
            default: break;
        }
    }
}

}  // namespace kv
