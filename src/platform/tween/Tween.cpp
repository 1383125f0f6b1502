/*
 * Turns the static tween calls into TweenSystem requests; the animation itself is left to that
 * system. The start calls fill a Request with a kind, a mode, an owner and up to four floats, and
 * reach the system through Launch. They ask for TweenSystem::Current and warn when there is none.
 * The stop and query calls use TweenSystem::Find and stay silent, because without a system no
 * tween can be running.
 */
#include "platform/tween/Tween.h"

#include <utility>

#include "platform/core/Log.h"
#include "platform/tween/TweenSystem.h"

namespace kv {

namespace {
using Kind = TweenSystem::Kind;
using Mode = TweenSystem::Mode;

// Requests carry four floats whatever the kind; a vector fills the first three and leaves the last
// at 0.
std::array<float, 4> Values(const Vector3& v) {
    return {v.x, v.y, v.z, 0.0f};
}
std::array<float, 4> Values(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

// Without a current system the request is dropped with a warning and the caller gets a default
// handle, so starting a tween too early does not crash here.
TweenHandle Launch(TweenSystem::Request request) {
    TweenSystem* system = TweenSystem::Current();
    if (!system) {
        Log::Warning("Tween: no world is running");
        return {};
    }
    return system->Start(std::move(request));
}

// Shared by the move, scale and rotate calls, which differ only in kind and mode. The vector is
// passed on unchanged, so the mode alone tells the system how to read it. The target is not
// checked for null here.
TweenHandle LaunchTransform(Kind kind, Mode mode, GameObject* target, const Vector3& v, TweenArgs&& args) {
    TweenSystem::Request r;
    r.kind = kind;
    r.mode = mode;
    r.owner = target;
    r.values = Values(v);
    r.args = std::move(args);
    return Launch(std::move(r));
}

// A null target gives null silently; the warning is for an existing object without a colourable
// component. Callers turn null into an empty handle.
ITweenColorTarget* ColorTargetOf(GameObject* target) {
    ITweenColorTarget* found = target ? target->GetComponent<ITweenColorTarget>() : nullptr;
    if (target && !found) Log::Warning("Tween: " + target->name + " has nothing to colour");
    return found;
}
}  // namespace

TweenHandle Tween::MoveTo(GameObject* target, const Vector3& position, TweenArgs args) {
    return LaunchTransform(Kind::move, Mode::to, target, position, std::move(args));
}
TweenHandle Tween::MoveFrom(GameObject* target, const Vector3& position, TweenArgs args) {
    return LaunchTransform(Kind::move, Mode::from, target, position, std::move(args));
}
TweenHandle Tween::ScaleTo(GameObject* target, const Vector3& scale, TweenArgs args) {
    return LaunchTransform(Kind::scale, Mode::to, target, scale, std::move(args));
}
TweenHandle Tween::ScaleFrom(GameObject* target, const Vector3& scale, TweenArgs args) {
    return LaunchTransform(Kind::scale, Mode::from, target, scale, std::move(args));
}
TweenHandle Tween::ScaleBy(GameObject* target, const Vector3& factor, TweenArgs args) {
    return LaunchTransform(Kind::scale, Mode::by, target, factor, std::move(args));
}
TweenHandle Tween::RotateTo(GameObject* target, const Vector3& eulerDegrees, TweenArgs args) {
    return LaunchTransform(Kind::rotate, Mode::to, target, eulerDegrees, std::move(args));
}
TweenHandle Tween::RotateBy(GameObject* target, const Vector3& eulerDegrees, TweenArgs args) {
    return LaunchTransform(Kind::rotate, Mode::by, target, eulerDegrees, std::move(args));
}

TweenHandle Tween::ValueTo(GameObject* owner, float from, float to, TweenArgs args) {
    TweenSystem::Request r;
    r.kind = Kind::value;
    // Range mode carries both ends in the request, each in the first slot: 0 to 100 becomes from
    // {0, 0, 0, 0} and values {100, 0, 0, 0}.
    r.mode = Mode::range;
    r.owner = owner;
    r.from = {from, 0.0f, 0.0f, 0.0f};
    r.values = {to, 0.0f, 0.0f, 0.0f};
    r.args = std::move(args);
    return Launch(std::move(r));
}

TweenHandle Tween::ColorTo(GameObject* target, const Color& color, TweenArgs args) {
    ITweenColorTarget* t = ColorTargetOf(target);
    // Goes on to the overload for colour targets and passes the object along as the owner.
    return t ? ColorTo(t, color, std::move(args), target) : TweenHandle{};
}
TweenHandle Tween::FadeTo(GameObject* target, float alpha, TweenArgs args) {
    ITweenColorTarget* t = ColorTargetOf(target);
    return t ? FadeTo(t, alpha, std::move(args), target) : TweenHandle{};
}

// Only the goal is filled in; the request's from stays at its default, unlike in the setter
// overload below.
TweenHandle Tween::ColorTo(ITweenColorTarget* target, const Color& color, TweenArgs args, GameObject* owner) {
    TweenSystem::Request r;
    r.kind = Kind::color;
    r.mode = Mode::to;
    r.owner = owner;
    r.colorTarget = target;
    r.values = Values(color);
    r.args = std::move(args);
    return Launch(std::move(r));
}
TweenHandle Tween::FadeTo(ITweenColorTarget* target, float alpha, TweenArgs args, GameObject* owner) {
    TweenSystem::Request r;
    r.kind = Kind::alpha;
    r.mode = Mode::to;
    r.owner = owner;
    r.colorTarget = target;
    // The alpha travels in slot 0, not in slot 3 where a full colour keeps it, so code reading the
    // request must go by the kind.
    r.values = {alpha, 0.0f, 0.0f, 0.0f};
    r.args = std::move(args);
    return Launch(std::move(r));
}
// A setter can only be written to, not asked for the current colour, so the caller supplies both
// ends and the mode is range.
TweenHandle Tween::ColorTo(GameObject* owner, const Color& from, const Color& to,
                           std::function<void(const Color&)> setter, TweenArgs args) {
    TweenSystem::Request r;
    r.kind = Kind::color;
    r.mode = Mode::range;
    r.owner = owner;
    r.colorSetter = std::move(setter);
    r.from = Values(from);
    r.values = Values(to);
    r.args = std::move(args);
    return Launch(std::move(r));
}

// Uses Find, not Launch's Current, and gives no warning: with no system there is nothing to stop.
void Tween::Stop(GameObject* target) {
    if (auto* s = TweenSystem::Find()) s->Stop(target);
}
void Tween::Stop(TweenHandle handle) {
    if (auto* s = TweenSystem::Find()) s->Stop(handle);
}
void Tween::StopByName(std::string_view name) {
    if (auto* s = TweenSystem::Find()) s->StopByName(name);
}
// A missing system reads as not running, so callers can ask at any time.
bool Tween::IsRunning(TweenHandle handle) {
    auto* s = TweenSystem::Find();
    return s && s->IsRunning(handle);
}
int Tween::Count() {
    auto* s = TweenSystem::Find();
    return s ? s->Count() : 0;
}
int Tween::Count(const GameObject* target) {
    auto* s = TweenSystem::Find();
    return s ? s->Count(target) : 0;
}

}  // namespace kv
