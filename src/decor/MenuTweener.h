#pragma once
// Screen entrances: groups of elements drop in from above, slide in from the left or the right, grow
// from nothing or rise from below, one after another. MenuTweener plays once when its object is
// created; Trackstweener, with its own timings, each time its panel becomes active, always from the
// places the elements were put in (a half-run entrance is not the starting point of the next).
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/math/Vector3.h"

struct EntranceTimings {
    float dropFirstDelay;   // s, movefrom_obj (fromLeft_obj continues its counter)
    float scaleFirstDelay;  // s, scalefrom_obj
    float riseFirstDelay;   // s, fromDown_obj
    float rightFirstDelay;  // s, fromRight_obj
    float rightDistance;    // world units, fromRight_obj's start to the right
};

class EntranceTweener : public kv::Behaviour {
public:
    static constexpr float kTweenSeconds = 0.5f;
    static constexpr float kStepSeconds = 0.1f;       // between elements of a list
    static constexpr float kRightStepSeconds = 0.2f;  // between elements of fromRight_obj

    std::vector<kv::Ref<kv::GameObject>> movefrom_obj, fromLeft_obj, scalefrom_obj, fromDown_obj,
        fromRight_obj;
    int val = 500;  // world units of the drop, left and rise starts

protected:
    void PlayEntrance(const EntranceTimings& t);
    // Puts every element back where it was placed, stopping its tweens.
    void RestorePlaces();
    void RememberPlaces();

private:
    struct Place {
        kv::Ref<kv::GameObject> element;
        kv::Vector3 position, scale;
    };
    std::vector<Place> places_;
};

class MenuTweener : public EntranceTweener {
public:
    static constexpr EntranceTimings kTimings{1.0f, 1.4f, 1.2f, 0.6f, 1000.0f};
    void Awake() override;
};

class Trackstweener : public EntranceTweener {
public:
    static constexpr EntranceTimings kTimings{0.2f, 0.8f, 1.2f, 0.6f, 3000.0f};
    void Awake() override;
    void OnEnable() override;
};
