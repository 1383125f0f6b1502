/*
 * Collects device changes as they arrive and turns them into what the game reads during a frame.
 * Device sources call the setters between frames, then BeginFrame publishes key edges, mouse and
 * controller button snapshots, pointer motion, the touch list and smoothed axes. Held keys,
 * controller axes, pointer position and acceleration are read live, so a setter changes them at
 * once. The static Input functions forward to the current world's InputSystem and return a neutral
 * value when there is none.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace kv {

namespace {

constexpr float kAxisSensitivity = 3.0f;  // units per second towards the pressed direction
constexpr float kAxisGravity = 3.0f;      // units per second back to rest
constexpr float kDeadZone = 0.19f;

// Lower case, because lookups pass names through Normalize first. The order must match
// ControllerButton, since a position here is used directly as an index into the pad arrays.
const char* kButtonNames[] = {"a",  "b",  "x",      "y",        "back",     "guide",    "start",    "leftanalogueclick",
                              "rightanalogueclick", "lb", "rb", "dpadup", "dpaddown", "dpadleft", "dpadright"};

int ButtonIndex(const std::string& n) {
    for (int i = 0; i < static_cast<int>(ControllerButton::Count); ++i)
        if (n == kButtonNames[i]) return i;
    // "joystick button 3" or a plain number
    std::string digits;
    // Digits are gathered from anywhere in the name, so "joystick button 3" gives "3" and index 3.
    for (char c : n)
        if (std::isdigit(static_cast<unsigned char>(c))) digits.push_back(c);
    // Limiting the text to two digits keeps std::stoi within range. A number of 15 or more is no
    // button and falls through to -1.
    if (!digits.empty() && digits.size() < 3) {
        int v = std::stoi(digits);
        if (v < static_cast<int>(ControllerButton::Count)) return v;
    }
    return -1;
}

// Values outside the zone pass through without rescaling: 0.18 becomes 0, while 0.25 stays 0.25.
float Dead(float v) { return std::fabs(v) < kDeadZone ? 0.0f : v; }

}  // namespace

InputSystem::InputSystem() = default;

std::string InputSystem::Normalize(std::string_view keyName) {
    std::string s;
    s.reserve(keyName.size());
    // The cast matters because std::tolower is undefined for negative char values other than EOF.
    for (char c : keyName) s.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return s;
}

// Updates the held state at once and queues the edge for the next BeginFrame. A key pressed and
// released between two frames therefore still reports both GetKeyDown and GetKeyUp, although
// GetKey is already false.
void InputSystem::SetKey(std::string_view name, bool down) {
    std::string k = Normalize(name);
    if (down) {
        // A repeated down for a held key queues no second edge, and an up for a key that is not
        // held is ignored in the same way.
        if (!held_.count(k)) pendingDown_.insert(k);
        held_.insert(k);
    } else {
        if (held_.count(k)) pendingUp_.insert(k);
        held_.erase(k);
    }
}

void InputSystem::SetMouseButton(int button, bool down) {
    if (button < 0 || button >= static_cast<int>(mouse_.size())) return;
    mouse_[static_cast<size_t>(button)] = down;
    if (button == 0 && mouseAsTouch) {
        if (down)
            TouchDown(-1, mousePos_);
        else
            TouchUp(-1);
    }
}

void InputSystem::SetMousePosition(Vector2 p) {
    // Input y grows downwards but motion y is positive upwards: moving from (100, 200) to (110,
    // 190) adds (10, 10). Motion adds up until BeginFrame takes it.
    mouseMotion_ += Vector2(p.x - mousePos_.x, mousePos_.y - p.y);
    mousePos_ = p;
    if (mouseAsTouch && fingers_.count(-1)) TouchMove(-1, p);
}

void InputSystem::AddMouseMotion(Vector2 pixels) { mouseMotion_ += pixels; }

void InputSystem::TouchDown(int id, Vector2 p) {
    // Fingers are stored with a bottom-left origin, so y is flipped with the current screen
    // height.
    Vector2 bl(p.x, static_cast<float>(screenH_) - p.y);
    Finger f;
    f.pos = f.prev = bl;
    fingers_[id] = f;
    // Removing the id first keeps it in the order list once; a finger that goes down again moves
    // to the end.
    fingerOrder_.erase(std::remove(fingerOrder_.begin(), fingerOrder_.end(), id), fingerOrder_.end());
    fingerOrder_.push_back(id);
}

void InputSystem::TouchMove(int id, Vector2 p) {
    auto it = fingers_.find(id);
    if (it != fingers_.end()) it->second.pos = Vector2(p.x, static_cast<float>(screenH_) - p.y);
}

void InputSystem::TouchUp(int id) {
    auto it = fingers_.find(id);
    // The finger is only marked here. BeginFrame erases it after reporting the Ended phase, so the
    // game gets to see the release.
    if (it != fingers_.end()) it->second.ended = true;
}

void InputSystem::SetAcceleration(Vector3 g) { acceleration_ = g; }
void InputSystem::SetControllerConnected(bool c) {
    controllerConnected_ = c;
    // Clearing the raw state keeps a button or stick held at disconnection from still counting
    // when a controller is connected again.
    if (!c) {
        pad_.fill(false);
        padAxis_.fill(0.0f);
    }
}
// The index is not checked, so b must be a real button and not Count.
void InputSystem::SetControllerButton(ControllerButton b, bool down) { pad_[static_cast<size_t>(b)] = down; }
void InputSystem::SetControllerAxis(ControllerAxis a, float v) {
    padAxis_[static_cast<size_t>(a)] = std::clamp(v, -1.0f, 1.0f);
}
void InputSystem::SetScreenSize(int w, int h) {
    // At least one pixel in each direction, so the stored size is never zero or negative.
    screenW_ = std::max(1, w);
    screenH_ = std::max(1, h);
}

void InputSystem::BeginFrame() {
    // The swap publishes the queued edges, and the clear then drops last frame's edges, which the
    // swap moved into the pending set.
    down_.swap(pendingDown_);
    pendingDown_.clear();
    up_.swap(pendingUp_);
    pendingUp_.clear();
    anyKeyDown_ = !down_.empty();

    // Mouse and controller button edges come from comparing two successive snapshots, so the
    // previous one must be saved before the new one is taken.
    mousePrev_ = mouseNow_;
    mouseNow_ = mouse_;
    padPrev_ = padNow_;
    padNow_ = pad_;
    mouseMotionFrame_ = mouseMotion_;
    mouseMotion_ = Vector2(0, 0);

    // Touches: the frame's list, in the order the fingers went down; ended ones are reported once.
    touches_.clear();
    for (auto it = fingerOrder_.begin(); it != fingerOrder_.end();) {
        // Each id in fingerOrder_ has an entry in fingers_: TouchDown adds to both and this loop
        // removes from both.
        Finger& f = fingers_[*it];
        Touch t;
        // The mouse's finger id of -1 is reported to the game as 0.
        t.fingerId = *it < 0 ? 0 : *it;
        t.position = f.pos;
        t.deltaPosition = f.began ? Vector2(0, 0) : Vector2(f.pos.x - f.prev.x, f.pos.y - f.prev.y);
        // Ended is tested first, so a finger that went down and up between two frames appears
        // once, as Ended.
        if (f.ended)
            t.phase = TouchPhase::Ended;
        else if (f.began)
            t.phase = TouchPhase::Began;
        else
            t.phase = (t.deltaPosition.x != 0 || t.deltaPosition.y != 0) ? TouchPhase::Moved : TouchPhase::Stationary;
        touches_.push_back(t);
        f.began = false;
        // The next delta starts from here, so it covers all moves made between two frames.
        f.prev = f.pos;
        if (f.ended) {
            // This invalidates f and needs the id behind the iterator, so it comes after the last
            // use of f and before the order entry is erased.
            fingers_.erase(*it);
            it = fingerOrder_.erase(it);
        } else {
            ++it;
        }
    }

    // Smoothed key axes.
    float dt = world ? world->time.unscaledDeltaTime : 1.0f / 60.0f;
    // At 60 frames per second a step is 3 / 60 = 0.05, so a held key takes about 20 frames to
    // reach 1. The time is unscaled, so the game's time scale does not slow the axes.
    for (const char* name : {"horizontal", "vertical", "jump"}) {
        AxisState& a = axes_[name];
        float target = KeyAxisTarget(name);
        if (target != 0.0f) {
            // A value of 0.6 with target -1 drops to 0 and then moves to -0.05 in the same frame.
            if (a.value != 0.0f && (a.value > 0) != (target > 0)) a.value = 0.0f;  // snap on reversal
            float step = kAxisSensitivity * dt;
            a.value = target > 0 ? std::min(target, a.value + step) : std::max(target, a.value - step);
        } else {
            float step = kAxisGravity * dt;
            a.value = a.value > 0 ? std::max(0.0f, a.value - step) : std::min(0.0f, a.value + step);
        }
    }
}

float InputSystem::KeyAxisTarget(std::string_view name) const {
    auto h = [&](const char* k) { return held_.count(k) > 0; };
    // Opposite keys cancel to 0, which lets the smoothed axis drift back to rest.
    if (name == "horizontal") return (h("right") || h("d") ? 1.0f : 0.0f) - (h("left") || h("a") ? 1.0f : 0.0f);
    if (name == "vertical") return (h("up") || h("w") ? 1.0f : 0.0f) - (h("down") || h("s") ? 1.0f : 0.0f);
    if (name == "jump") return h("space") ? 1.0f : 0.0f;
    return 0.0f;
}

float InputSystem::ControllerAxisFor(std::string_view n) const {
    if (!controllerConnected_) return 0.0f;
    auto ax = [&](ControllerAxis a) { return padAxis_[static_cast<size_t>(a)]; };
    if (n == "horizontal" || n == "leftanaloghorizontal") return Dead(ax(ControllerAxis::LeftX));
    // Stick y is positive downwards on the device, so it is negated to make up positive.
    if (n == "vertical") return Dead(-ax(ControllerAxis::LeftY));
    if (n == "leftanalogvertical") return Dead(-ax(ControllerAxis::LeftY));
    if (n == "rightanaloghorizontal") return Dead(ax(ControllerAxis::RightX));
    if (n == "rightanalogvertical") return Dead(-ax(ControllerAxis::RightY));
    // Triggers skip the dead zone, so even a light pull gives a non-zero value.
    if (n == "rt") return ax(ControllerAxis::RightTrigger);
    if (n == "lt") return ax(ControllerAxis::LeftTrigger);
    if (n == "triggers") return ax(ControllerAxis::RightTrigger) - ax(ControllerAxis::LeftTrigger);
    return 0.0f;
}

float InputSystem::GetAxis(std::string_view name) const {
    std::string n = Normalize(name);
    if (n == "mouse x") return mouseMotionFrame_.x * 0.1f;
    if (n == "mouse y") return mouseMotionFrame_.y * 0.1f;
    float keys = 0.0f;
    if (auto it = axes_.find(n); it != axes_.end()) keys = it->second.value;
    float pad = ControllerAxisFor(n);
    // The stronger source wins and they are never summed: keys at 0.5 and a stick at -0.8 give
    // -0.8. A tie goes to the keys.
    return std::fabs(pad) > std::fabs(keys) ? pad : keys;
}

float InputSystem::GetAxisRaw(std::string_view name) const {
    std::string n = Normalize(name);
    float keys = KeyAxisTarget(n);
    float pad = ControllerAxisFor(n);
    // Any deflection that survives the dead zone becomes a full -1 or 1, like a key.
    if (pad != 0.0f) pad = pad > 0 ? 1.0f : -1.0f;
    return std::fabs(pad) > std::fabs(keys) ? pad : keys;
}

bool InputSystem::GetKey(std::string_view name) const { return held_.count(Normalize(name)) > 0; }
bool InputSystem::GetKeyDown(std::string_view name) const { return down_.count(Normalize(name)) > 0; }
bool InputSystem::GetKeyUp(std::string_view name) const { return up_.count(Normalize(name)) > 0; }

bool InputSystem::GetButton(std::string_view name) const {
    int i = ButtonIndex(Normalize(name));
    return i >= 0 && controllerConnected_ && padNow_[static_cast<size_t>(i)];
}

bool InputSystem::GetButtonDown(std::string_view name) const {
    int i = ButtonIndex(Normalize(name));
    return i >= 0 && controllerConnected_ && padNow_[static_cast<size_t>(i)] && !padPrev_[static_cast<size_t>(i)];
}

bool InputSystem::ControllerButtonHeld(int index) const {
    return controllerConnected_ && index >= 0 && index < static_cast<int>(ControllerButton::Count) &&
           padNow_[static_cast<size_t>(index)];
}

float InputSystem::ControllerAxisValue(ControllerAxis a) const {
    return controllerConnected_ ? padAxis_[static_cast<size_t>(a)] : 0.0f;
}

bool InputSystem::GetMouseButton(int b) const { return b >= 0 && b < 8 && mouseNow_[static_cast<size_t>(b)]; }
bool InputSystem::GetMouseButtonDown(int b) const {
    return b >= 0 && b < 8 && mouseNow_[static_cast<size_t>(b)] && !mousePrev_[static_cast<size_t>(b)];
}
bool InputSystem::GetMouseButtonUp(int b) const {
    return b >= 0 && b < 8 && !mouseNow_[static_cast<size_t>(b)] && mousePrev_[static_cast<size_t>(b)];
}
Vector3 InputSystem::mousePosition() const {
    // With a 720 pixel high screen, a stored y of 20 from the top reads as 700 from the bottom.
    return Vector3(mousePos_.x, static_cast<float>(screenH_) - mousePos_.y, 0.0f);
}

// ---- static view ----

InputSystem* Input::System() {
    World* w = World::Current();
    return w ? w->GetSubsystem<InputSystem>() : nullptr;
}

// Declares s and returns, so it has to be the whole body of a function. The expression may use s
// because it is evaluated only when s is not null.
#define KV_INPUT(expr, none)      \
    InputSystem* s = System();    \
    return s ? (expr) : (none)

bool Input::GetKey(std::string_view n) { KV_INPUT(s->GetKey(n), false); }
bool Input::GetKeyDown(std::string_view n) { KV_INPUT(s->GetKeyDown(n), false); }
bool Input::GetKeyUp(std::string_view n) { KV_INPUT(s->GetKeyUp(n), false); }
bool Input::anyKeyDown() { KV_INPUT(s->anyKeyDown(), false); }
float Input::GetAxis(std::string_view n) { KV_INPUT(s->GetAxis(n), 0.0f); }
float Input::GetAxisRaw(std::string_view n) { KV_INPUT(s->GetAxisRaw(n), 0.0f); }
bool Input::GetButton(std::string_view n) { KV_INPUT(s->GetButton(n), false); }
bool Input::GetButtonDown(std::string_view n) { KV_INPUT(s->GetButtonDown(n), false); }
bool Input::GetMouseButton(int b) { KV_INPUT(s->GetMouseButton(b), false); }
bool Input::GetMouseButtonDown(int b) { KV_INPUT(s->GetMouseButtonDown(b), false); }
bool Input::GetMouseButtonUp(int b) { KV_INPUT(s->GetMouseButtonUp(b), false); }
Vector3 Input::mousePosition() { KV_INPUT(s->mousePosition(), Vector3()); }
int Input::touchCount() { KV_INPUT(static_cast<int>(s->touches().size()), 0); }
Touch Input::GetTouch(int i) {
    InputSystem* s = System();
    // A bad index or a missing system gives a default Touch, whose phase is Began, so callers
    // should stay below touchCount.
    if (!s || i < 0 || i >= static_cast<int>(s->touches().size())) return {};
    return s->touches()[static_cast<size_t>(i)];
}
// The fallback equals InputSystem's own starting value, so a game without input reads the same as
// one whose sensor has not reported yet.
Vector3 Input::acceleration() { KV_INPUT(s->acceleration(), Vector3(0, 0, -1)); }
bool Input::controllerConnected() { KV_INPUT(s->controllerConnected(), false); }
bool Input::ControllerButtonHeld(int i) { KV_INPUT(s->ControllerButtonHeld(i), false); }

#undef KV_INPUT

}  // namespace kv
