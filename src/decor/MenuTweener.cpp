/*
 * Plays staggered entrances by handing each present element to a tween that starts at an offset or
 * at zero size and ends where the element stands. PlayEntrance runs five lists with their own
 * delays, taken from the EntranceTimings of the class that calls it. MenuTweener plays once from
 * Awake. Trackstweener records places in Awake and puts them back before each replay, so Awake
 * must have run before the first OnEnable does its work.
 */
#include "decor/MenuTweener.h"

#include "platform/tween/Tween.h"

namespace {

using kv::EaseType;
using kv::TweenAxes;

// One move-from per present entry along one axis; an empty entry still takes its place in the delays.
void MoveFrom(const std::vector<kv::Ref<kv::GameObject>>& list, float& delay, float step, TweenAxes axis,
              float offset) {
    for (const kv::Ref<kv::GameObject>& entry : list) {
        if (kv::GameObject* go = entry.get()) {
            // The start point is the element's current position plus the offset, so an element
            // still displaced by an unfinished tween would start from the wrong place.
            kv::Vector3 from = go->transform()->position();
            (axis == TweenAxes::x ? from.x : from.y) += offset;
            kv::Tween::MoveFrom(go, from,
                                kv::TweenArgs()
                                    .Axes(axis)
                                    .Time(EntranceTweener::kTweenSeconds)
                                    .Delay(delay)
                                    .Ease(EaseType::easeOutExpo));
        }
        delay += step;
    }
}

}  // namespace

void EntranceTweener::PlayEntrance(const EntranceTimings& t) {
    const float distance = static_cast<float>(val);
    float delay = t.dropFirstDelay;
    MoveFrom(movefrom_obj, delay, kStepSeconds, TweenAxes::y, distance);
    // delay is not reset here, so the left group follows the drop group: with a first delay of 1.0
    // s and three drop entries, the left group begins at 1.3 s.
    MoveFrom(fromLeft_obj, delay, kStepSeconds, TweenAxes::x, -distance);
    delay = t.scaleFirstDelay;
    for (const kv::Ref<kv::GameObject>& entry : scalefrom_obj) {
        if (entry)
            kv::Tween::ScaleFrom(
                entry.get(), kv::Vector3::zero,
                kv::TweenArgs().Time(kTweenSeconds).Delay(delay).Ease(EaseType::easeOutBack));
        delay += kStepSeconds;
    }
    delay = t.riseFirstDelay;
    MoveFrom(fromDown_obj, delay, kStepSeconds, TweenAxes::y, -distance);
    delay = t.rightFirstDelay;
    MoveFrom(fromRight_obj, delay, kRightStepSeconds, TweenAxes::x, t.rightDistance);
}

void EntranceTweener::RememberPlaces() {
    // Cleared first so that a second call replaces the list instead of recording elements twice.
    places_.clear();
    for (auto* list : {&movefrom_obj, &fromLeft_obj, &scalefrom_obj, &fromDown_obj, &fromRight_obj})
        for (const kv::Ref<kv::GameObject>& entry : *list)
            if (entry)
                places_.push_back({entry, entry->transform()->position(), entry->transform()->localScale()});
}

void EntranceTweener::RestorePlaces() {
    for (const Place& p : places_) {
        if (!p.element) continue;
        // The tween has to stop before the values are written, or its next step would overwrite
        // them.
        kv::Tween::Stop(p.element.get());
        p.element->transform()->SetPosition(p.position);
        p.element->transform()->SetLocalScale(p.scale);
    }
}

void MenuTweener::Awake() {
    PlayEntrance(kTimings);
}

void Trackstweener::Awake() {
    RememberPlaces();
}

void Trackstweener::OnEnable() {
    RestorePlaces();
    PlayEntrance(kTimings);
}
