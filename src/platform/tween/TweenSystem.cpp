/*
 * Turns start requests into entries and moves them along once a frame. Start validates a request
 * and stores it; AfterUpdate then passes frame time to Step for entries that are due. Step counts
 * down the delay, calls Begin once to fix the end points, and samples the curve through Apply or
 * closes a pass through FinishPass, both of which reach the target through Write. Stopping only
 * sets an entry's dead flag; Compact erases flagged entries once stepDepth_ is back at zero, so
 * code on the stack can hold an Entry reference across callbacks.
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/math/Mathf.h"

namespace kv {

namespace {
// Frame times are floats summed in double; this absorbs the rounding so 60 frames of 1/60 s end a
// 1 s tween on the 60th frame.
constexpr double kTimeEpsilon = 1e-6;  // s

int ComponentCount(TweenSystem::Kind kind) {
    switch (kind) {
        case TweenSystem::Kind::value:
        case TweenSystem::Kind::alpha:
            return 1;
        case TweenSystem::Kind::color:
            return 4;
        default:
            return 3;
    }
}

bool IsTransformKind(TweenSystem::Kind kind) {
    return kind == TweenSystem::Kind::move || kind == TweenSystem::Kind::scale ||
           kind == TweenSystem::Kind::rotate;
}

// Colour and alpha tweens drive the same thing, so they contend with each other.
int ConflictClass(TweenSystem::Kind kind) {
    return kind == TweenSystem::Kind::alpha ? static_cast<int>(TweenSystem::Kind::color)
                                            : static_cast<int>(kind);
}
}  // namespace

// State of one tween, held by unique_ptr so its address stays put when entries_ grows during a
// callback.
struct TweenSystem::Entry {
    uint64_t id = 0;
    Kind kind = Kind::value;
    Mode mode = Mode::range;
    int count = 1;
    // Stays true after the object is destroyed, which tells a tween whose owner is gone from one
    // that never had an owner.
    bool owned = false;
    Ref<GameObject> owner;
    Scene* scene = nullptr;  // where an ownerless tween belongs
    // A plain pointer: only a target that is also an Object is tracked for destruction, so any
    // other target must outlive its tween.
    ITweenColorTarget* colorTarget = nullptr;
    bool colorTracked = false;
    Ref<Object> colorObject;
    std::function<void(const Color&)> colorSetter;
    TweenArgs args;
    std::array<float, 4> given{};
    std::array<float, 4> start{};
    std::array<float, 4> end{};
    double delayLeft = 0.0;  // s
    double elapsed = 0.0;    // s into the current pass
    uint64_t bornFrame = 0;
    bool started = false;
    bool reverse = false;
    bool dead = false;
};

TweenSystem::TweenSystem() = default;
TweenSystem::~TweenSystem() = default;

// Guards nest when a callback calls Start during AfterUpdate; only the outermost one erases.
TweenSystem::StepGuard::~StepGuard() {
    if (--s.stepDepth_ == 0 && s.needsCompact_) s.Compact();
}

TweenSystem* TweenSystem::Find() {
    World* w = World::Current();
    return w ? w->GetSubsystem<TweenSystem>() : nullptr;
}

TweenSystem* TweenSystem::Current() {
    World* w = World::Current();
    if (!w) return nullptr;
    if (auto* s = w->GetSubsystem<TweenSystem>()) return s;
    return w->AddSubsystem<TweenSystem>();
}

// ---------------------------------------------------------------- starting and stopping

bool TweenSystem::Validate(Request& r) const {
    TweenArgs& a = r.args;
    if (!(a.time >= 0.0f) || !std::isfinite(a.time)) {
        Log::Warning("Tween: time " + std::to_string(a.time) + " is not a duration; using 0");
        a.time = 0.0f;
    }
    if (!(a.delay >= 0.0f) || !std::isfinite(a.delay)) {
        Log::Warning("Tween: delay " + std::to_string(a.delay) + " is not a duration; using 0");
        a.delay = 0.0f;
    }
    // FinishPass takes a looping tween's surplus modulo its duration, and fmod by zero yields NaN.
    if (a.time == 0.0f && a.loop != LoopType::none) {
        Log::Warning("Tween: a looping tween needs a time above 0; it runs once");
        a.loop = LoopType::none;
    }
    if (IsTransformKind(r.kind) && !r.owner) {
        Log::Warning("Tween: a move, scale or rotate tween needs an object");
        return false;
    }
    bool colorless = (r.kind == Kind::color && !r.colorTarget && !r.colorSetter) ||
                     (r.kind == Kind::alpha && !r.colorTarget);
    if (colorless) {
        Log::Warning("Tween: a colour tween needs something to colour");
        return false;
    }
    return true;
}

TweenHandle TweenSystem::Start(Request r) {
    if (!Validate(r)) return {};
    auto e = std::make_unique<Entry>();
    e->id = nextId_++;
    e->kind = r.kind;
    e->mode = r.mode;
    e->count = ComponentCount(r.kind);
    e->colorTarget = r.colorTarget;
    if (auto* obj = dynamic_cast<Object*>(r.colorTarget)) {
        e->colorTracked = true;
        e->colorObject = obj;
        // A component target lends its object as owner, so the tween pauses while that object is
        // inactive and a stop by object finds it.
        if (!r.owner)
            if (auto* c = dynamic_cast<Component*>(obj)) r.owner = c->gameObject();
    }
    e->owned = r.owner != nullptr;
    e->owner = r.owner;
    e->scene = world ? &world->activeScene() : nullptr;
    e->colorSetter = std::move(r.colorSetter);
    e->args = std::move(r.args);
    e->given = r.values;
    e->start = r.from;
    e->end = r.values;
    e->delayLeft = e->args.delay;
    e->bornFrame = world ? world->time.frameCount : 0;

    Entry& ref = *e;
    entries_.push_back(std::move(e));
    // Writing the target or an instant Step can run callbacks that stop this tween; the guard
    // keeps ref valid until the return value is built.
    StepGuard guard(*this);
    if (ref.mode == Mode::from) {
        // The target shows the "from" value at once, through the delay, and tweens back.
        ref.end = Read(ref);
        for (int i = 0; i < ref.count; ++i) ref.start[i] = ref.args.Drives(i) ? ref.given[i] : ref.end[i];
        Write(ref, ref.start);
    }
    // Nothing to wait for: deliver the end value now.
    if (ref.args.time == 0.0f && ref.args.delay == 0.0f) Step(ref, 0.0);
    return TweenHandle{ref.id};
}

void TweenSystem::Stop(TweenHandle handle) {
    for (auto& e : entries_)
        if (e->id == handle.id && !e->dead) e->dead = needsCompact_ = true;
    if (stepDepth_ == 0) Compact();
}

void TweenSystem::Stop(const GameObject* owner) {
    if (!owner) return;
    for (auto& e : entries_)
        if (e->owned && e->owner.get() == owner && !e->dead) e->dead = needsCompact_ = true;
    if (stepDepth_ == 0) Compact();
}

void TweenSystem::StopByName(std::string_view name) {
    for (auto& e : entries_)
        if (e->args.name == name && !e->dead) e->dead = needsCompact_ = true;
    if (stepDepth_ == 0) Compact();
}

int TweenSystem::Count() const {
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [](auto& e) { return !e->dead; }));
}

int TweenSystem::Count(const GameObject* owner) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](auto& e) {
        return !e->dead && e->owned && e->owner.get() == owner;
    }));
}

bool TweenSystem::IsRunning(TweenHandle handle) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](auto& e) { return e->id == handle.id && !e->dead; });
}

void TweenSystem::Compact() {
    needsCompact_ = false;
    std::erase_if(entries_, [](auto& e) { return e->dead; });
}

void TweenSystem::OnSceneUnloading(Scene& scene) {
    for (auto& e : entries_) {
        // Objects kept across loads keep their tweens; their scene is the persistent one.
        Scene* home = e->owned ? (e->owner ? e->owner->scene() : nullptr) : e->scene;
        // A destroyed owner has no home scene to compare, so its tween is dropped whichever scene
        // unloads.
        if (home == &scene || (e->owned && !e->owner)) e->dead = needsCompact_ = true;
    }
    if (stepDepth_ == 0) Compact();
}

// ---------------------------------------------------------------- the frame

void TweenSystem::AfterUpdate() {
    StepGuard guard(*this);
    const uint64_t frame = world->time.frameCount;
    // Tweens started by callbacks land past `n` and wait for the next frame anyway.
    const size_t n = entries_.size();
    // The guard holds off erasing, so indexes below n stay valid even when a callback stops tweens
    // or grows the vector.
    for (size_t i = 0; i < n; ++i) {
        Entry& e = *entries_[i];
        if (e.dead || e.bornFrame == frame) continue;
        if (!Alive(e)) {
            e.dead = needsCompact_ = true;
            continue;
        }
        if (e.owned && !e.owner->activeInHierarchy()) continue;
        float dt = e.args.ignoreTimeScale ? world->time.unscaledDeltaTime : world->time.deltaTime;
        if (dt <= 0.0f) continue;  // a stopped clock: nothing moves, so nothing to report
        Step(e, dt);
    }
}

bool TweenSystem::Alive(const Entry& e) const {
    if (e.owned && !e.owner) return false;
    if (e.colorTracked && !e.colorObject) return false;
    return true;
}

void TweenSystem::Step(Entry& e, double dt) {
    if (!e.started) {
        e.delayLeft -= dt;
        if (e.delayLeft > kTimeEpsilon) return;
        // Time left over from the delay goes into the first pass: with 0.01 s to wait and a 0.016
        // s frame, the pass begins at 0.006 s.
        dt = std::max(0.0, -e.delayLeft);
        Begin(e);
        if (e.dead) return;
    }
    e.elapsed += dt;
    const double duration = e.args.time;
    if (e.elapsed + kTimeEpsilon < duration) {
        double s = e.elapsed / duration;
        Apply(e, e.reverse ? 1.0 - s : s);
        return;
    }
    FinishPass(e);
}

// Runs once per tween, since later loops reuse the same end points. A "from" or "range" tween
// already has both from Start. Conflicts are stopped before onStart runs, so this tween does not
// stop the ones that callback begins.
void TweenSystem::Begin(Entry& e) {
    e.started = true;
    if (e.mode == Mode::to || e.mode == Mode::by) {
        e.start = Read(e);
        for (int i = 0; i < e.count; ++i) {
            float v = e.start[i];
            // Axes apply to three-component kinds only. Without the count test a colour's alpha
            // would stay put, because index 3 lies outside the three axis bits.
            bool drive = e.args.Drives(i) || e.count != 3;
            if (!drive) {
                e.end[i] = v;
            } else if (e.mode == Mode::by) {
                // Scale multiplies, the other kinds add: from 2, a given 3 ends at 6 for scale and
                // at 5 for rotate.
                e.end[i] = e.kind == Kind::scale ? v * e.given[i] : v + e.given[i];
            } else if (e.kind == Kind::rotate) {
                // From 350 to a requested 10 the delta is 20, so the end is 370 and the curve
                // crosses 360 instead of sweeping back.
                e.end[i] = v + Mathf::DeltaAngle(v, e.given[i]);  // the short way round
            } else {
                e.end[i] = e.given[i];
            }
        }
    }
    StopConflicts(e);
    if (e.args.onStart) e.args.onStart();
}

// Compares object pointers for transform kinds and colour target pointers for colour kinds; value
// tweens and setter tweens have no shared target and are left out. Axes are not compared, so a
// move on y stops a running move on x of the same object.
void TweenSystem::StopConflicts(const Entry& e) {
    if (e.kind == Kind::value) return;
    const void* subject = IsTransformKind(e.kind) ? static_cast<const void*>(e.owner.get())
                                                  : static_cast<const void*>(e.colorTarget);
    if (!subject) return;
    for (auto& o : entries_) {
        if (o.get() == &e || o->dead || !o->started) continue;
        if (ConflictClass(o->kind) != ConflictClass(e.kind)) continue;
        if ((o->mode == Mode::by) != (e.mode == Mode::by)) continue;
        const void* other = IsTransformKind(o->kind) ? static_cast<const void*>(o->owner.get())
                                                     : static_cast<const void*>(o->colorTarget);
        if (other == subject) o->dead = needsCompact_ = true;
    }
}

void TweenSystem::FinishPass(Entry& e) {
    ApplyExact(e);
    // The setter or onUpdate may have stopped the tween, in which case onComplete must not run.
    if (e.dead) return;
    const double duration = e.args.time;
    if (e.args.loop == LoopType::none) {
        // Marked before onComplete runs, so that inside the callback IsRunning is already false
        // and a stop of this object finds nothing left to end here.
        e.dead = needsCompact_ = true;
    } else {
        // With a duration of 1, elapsed 1.02 leaves 0.02 for the next pass. A pass that ended
        // within kTimeEpsilon before its duration leaves a tiny negative, which the next line
        // lifts to 0.
        e.elapsed = std::fmod(e.elapsed - duration, duration);
        if (e.elapsed < 0.0) e.elapsed = 0.0;
        if (e.args.loop == LoopType::pingPong) e.reverse = !e.reverse;
    }
    if (e.args.onComplete) e.args.onComplete();
}

void TweenSystem::Apply(Entry& e, double s) {
    const float t = static_cast<float>(s);
    std::array<float, 4> v{};
    for (int i = 0; i < e.count; ++i) v[i] = Ease(e.args.ease, e.start[i], e.end[i], t);
    Write(e, v);
    if (e.dead || !Alive(e)) return;
    e.args.onUpdate(e.kind == Kind::value ? v[0] : Ease(e.args.ease, 0.0f, 1.0f, t));
}

// Takes the boundary value instead of sampling at elapsed / time, so an overshoot or rounding of
// the clock does not reach the target.
void TweenSystem::ApplyExact(Entry& e) {
    std::array<float, 4> v{};
    for (int i = 0; i < e.count; ++i)
        v[i] = e.reverse ? e.start[i] : EaseEnd(e.args.ease, e.start[i], e.end[i]);
    Write(e, v);
    if (e.dead || !Alive(e)) return;
    e.args.onUpdate(e.kind == Kind::value ? v[0] : (e.reverse ? 0.0f : EaseEnd(e.args.ease, 0.0f, 1.0f)));
}

// ---------------------------------------------------------------- reading and writing targets

std::array<float, 4> TweenSystem::Read(const Entry& e) const {
    std::array<float, 4> out = e.start;
    if (!Alive(e)) return out;
    Transform* t = e.owned ? e.owner->transform() : nullptr;
    Vector3 v;
    switch (e.kind) {
        case Kind::move:
            v = e.args.isLocal ? t->localPosition() : t->position();
            break;
        case Kind::scale:
            v = t->localScale();
            break;
        case Kind::rotate:
            v = e.args.isLocal ? t->localEulerAngles() : t->eulerAngles();
            break;
        case Kind::color:
        case Kind::alpha:
            if (!e.colorTarget) return out;  // a setter: the request gave the start
            {
                Color c = e.colorTarget->GetColor();
                if (e.kind == Kind::alpha) return {c.a, 0.0f, 0.0f, 0.0f};
                return {c.r, c.g, c.b, c.a};
            }
        case Kind::value:
            return out;
    }
    return {v.x, v.y, v.z, 0.0f};
}

void TweenSystem::Write(Entry& e, const std::array<float, 4>& v) {
    if (!Alive(e)) return;
    Transform* t = e.owned ? e.owner->transform() : nullptr;
    switch (e.kind) {
        case Kind::move: {
            // Read afresh on every write, so components this tween does not drive keep what other
            // code set in the meantime.
            Vector3 p = e.args.isLocal ? t->localPosition() : t->position();
            for (int i = 0; i < 3; ++i)
                if (e.args.Drives(i)) p[i] = v[i];
            e.args.isLocal ? t->SetLocalPosition(p) : t->SetPosition(p);
            break;
        }
        case Kind::scale: {
            Vector3 s = t->localScale();
            for (int i = 0; i < 3; ++i)
                if (e.args.Drives(i)) s[i] = v[i];
            t->SetLocalScale(s);
            break;
        }
        case Kind::rotate: {
            // A rotation is built from all three angles; undriven ones hold their start value,
            // since their start and end are equal.
            Quaternion q = Quaternion::Euler(v[0], v[1], v[2]);
            e.args.isLocal ? t->SetLocalRotation(q) : t->SetRotation(q);
            break;
        }
        case Kind::color: {
            Color c(v[0], v[1], v[2], v[3]);
            if (e.colorSetter)
                e.colorSetter(c);
            else
                e.colorTarget->SetColor(c);
            break;
        }
        case Kind::alpha: {
            // Only alpha is replaced in the colour as it is now, so changes to red, green and blue
            // during the fade survive.
            Color c = e.colorTarget->GetColor();
            c.a = v[0];
            e.colorTarget->SetColor(c);
            break;
        }
        case Kind::value:
            break;
    }
}

}  // namespace kv
