/*
 * Drives bone transforms from a state machine with one clip playing at a time. Each update binds
 * the bones if needed, consumes the queued triggers, advances the clip time and the fade, then
 * writes the pose. A fade does not play two clips: EnterState stores where the bones are now, and
 * ApplyPose blends from that snapshot to the new clip. Binding has to come before a state is
 * entered, because the snapshot is taken from the bound bones.
 */
#include "platform/render/Animator.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace kv {

namespace {

// Depth-first search below root, which is itself not matched; the first hit in child order wins. A
// child about to be destroyed is passed over, but its descendants are still searched.
Transform* FindDeep(Transform* root, const std::string& name) {
    for (Transform* c : root->children()) {
        if (c->gameObject()->name == name && !c->IsDestroyRequested()) return c;
        if (Transform* t = FindDeep(c, name)) return t;
    }
    return nullptr;
}

}  // namespace

void Animator::SetTrigger(const std::string& name) {
    pending_.push_back(name);
}

void Animator::ResetTrigger(const std::string& name) {
    // Removes every queued copy of the name; a trigger that Evaluate has already consumed is
    // unaffected.
    pending_.erase(std::remove(pending_.begin(), pending_.end(), name), pending_.end());
}

void Animator::Play(const std::string& state, float normalizedTime) {
    if (!controller) return;
    const AnimatorState* s = controller->FindState(state);
    if (!s) {
        Log::Warning("Animator on ", name(), ": no state named \"", state, "\".");
        return;
    }
    Bind();
    EnterState(*s, false);
    // Must follow EnterState, which resets the time to 0. A normalizedTime of 0.5 in a 2 s clip
    // starts at 1 s.
    if (s->clip) time_ = normalizedTime * s->clip->length;
    ApplyPose();
}

float Animator::normalizedTime() const {
    const AnimatorState* s = controller ? controller->FindState(state_) : nullptr;
    if (!s || !s->clip || s->clip->length <= 0.0f) return 0.0f;
    return time_ / s->clip->length;
}

void Animator::Bind() {
    // Retries on each call until both controller and transform exist, then runs once. The rest
    // poses are therefore those the bones had at that first binding.
    if (bound_ || !controller || !transform()) return;
    bound_ = true;
    bones_.clear();
    for (const std::string& b : controller->Bones()) {
        Bone bone;
        bone.name = b;
        Transform* t = FindDeep(transform(), b);
        if (!t) {
            Log::Warning("Animator on ", name(), ": bone \"", b, "\" not found.");
            continue;
        }
        bone.transform = t;
        bone.rest = {t->localRotation(), t->localPosition(), true};
        bone.from = bone.rest;
        bones_.push_back(bone);
    }
    // Play may be what triggers the binding; it then enters its own state right after this default
    // one.
    if (state_.empty()) {
        if (const AnimatorState* s = controller->FindState(controller->defaultState)) EnterState(*s, false);
    }
}

void Animator::EnterState(const AnimatorState& s, bool crossFade) {
    for (Bone& b : bones_) {
        if (!b.transform) continue;
        // Taking the current pose, even halfway through another fade, lets an interrupted fade
        // continue without a jump.
        b.from = {b.transform->localRotation(), b.transform->localPosition(), true};
    }
    state_ = s.name;
    time_ = 0.0f;
    blendSeconds_ = crossFade ? s.transition : 0.0f;
    blend_ = blendSeconds_ > 0.0f ? 0.0f : 1.0f;
}

void Animator::Evaluate(float dt) {
    if (!controller) return;
    Bind();
    // Triggers fire in the order they were set. With several in one update the last valid one
    // decides the state, though each counts as fired.
    for (const std::string& trig : pending_) {
        const AnimatorState* s = controller->StateForTrigger(trig);
        if (!s) {
            if (std::find(warned_.begin(), warned_.end(), trig) == warned_.end()) {
                warned_.push_back(trig);
                Log::Warning("Animator on ", name(), ": no state listens to the trigger \"", trig, "\".");
            }
            continue;
        }
        lastTrigger_ = trig;
        ++triggersFired_;
        EnterState(*s, true);
    }
    pending_.clear();
    const AnimatorState* s = controller->FindState(state_);
    if (!s) return;
    float step = dt * speed_ * s->speed;
    time_ += step;
    // The fade runs on plain dt, unaffected by playback speed: with a 0.2 s transition, a dt of
    // 0.05 adds 0.25.
    if (blend_ < 1.0f) blend_ = std::min(1.0f, blend_ + (blendSeconds_ > 0.0f ? dt / blendSeconds_ : 1.0f));
    if (s->clip && !s->clip->loop && time_ >= s->clip->length) {
        const AnimatorState* next = s->next.empty() ? nullptr : controller->FindState(s->next);
        if (next) {
            // Poses the bones at the clip's end first, so that EnterState snapshots the finished
            // pose and not the one from the previous update.
            ApplyPose();
            EnterState(*next, true);
        } else {
            time_ = s->clip->length;
        }
    }
    ApplyPose();
}

void Animator::ApplyPose() {
    const AnimatorState* s = controller ? controller->FindState(state_) : nullptr;
    const AnimationClip* clip = s ? s->clip.get() : nullptr;
    float w = Mathf::SmoothStep(0.0f, 1.0f, blend_);
    for (Bone& b : bones_) {
        Transform* t = b.transform.get();
        if (!t) continue;
        // A bone without a track in this clip eases to its rest pose, and a track without
        // positions keeps the rest position.
        BonePose target = b.rest;
        if (clip) {
            for (const BoneTrack& tr : clip->tracks) {
                if (tr.bone != b.name) continue;
                BonePose p = clip->Sample(tr, time_);
                target.rotation = p.rotation;
                if (p.hasPosition) target.position = p.position;
                break;
            }
        }
        t->SetLocalRotation(Quaternion::Slerp(b.from.rotation, target.rotation, w));
        t->SetLocalPosition(Vector3::Lerp(b.from.position, target.position, w));
    }
}

void Animator::Update() {
    Evaluate(Time::deltaTime());
}

}  // namespace kv
