/*
 * Builds the animation clips and still pose of a rider for one way of sitting. Base gives the
 * riding pose as bone angles, and OneLeg, Lean and the lambdas passed to With derive the other
 * poses from copies of it, so a change in Base carries through to the clips. Key writes a pose
 * into a clip at a given time, and MakeRiderController gathers the clips into states with one
 * trigger apiece. ApplyBasePose sets the same riding pose directly on the bones, without a clip.
 */
#include "content/RiderPoses.h"

#include <array>
#include <functional>
#include <string>

namespace content {

using kv::AnimationClip;
using kv::Vector3;

namespace {

// The values index both kBoneNames and Pose::e, so the order here and in the name table must stay
// the same. kBoneCount has to remain last because it sizes both arrays.
enum Bone {
    kHips,
    kTorso,
    kHead,
    kArmL,
    kForearmL,
    kArmR,
    kForearmR,
    kLegL,
    kShinL,
    kLegR,
    kShinR,
    kBoneCount
};
const char* const kBoneNames[kBoneCount] = {"Hips",     "Torso", "Head",  "ArmL", "ForearmL", "ArmR",
                                            "ForearmR", "LegL",  "ShinL", "LegR", "ShinR"};

// Euler angles per bone (degrees) and the hip offset (m).
struct Pose {
    // Value-initialised, so a bone that Base leaves out keeps zero angles.
    std::array<Vector3, kBoneCount> e{};
    Vector3 hips;
};

// The riding pose that the clips start from. Left and right limbs share their pitch and take
// opposite z angles, which keeps the figure symmetrical. The head pitches against the back: in
// Sport the hips and torso add up to 58 degrees and the head takes off 45, leaving 13. A posture
// outside the switch gives zero angles throughout.
Pose Base(RiderPosture p) {
    Pose s;
    auto arms = [&](float arm, float spread, float fore) {
        s.e[kArmL] = {arm, 0, -spread};
        s.e[kArmR] = {arm, 0, spread};
        s.e[kForearmL] = {fore, 0, 0};
        s.e[kForearmR] = {fore, 0, 0};
    };
    auto legs = [&](float thigh, float spread, float shin) {
        s.e[kLegL] = {thigh, 0, -spread};
        s.e[kLegR] = {thigh, 0, spread};
        s.e[kShinL] = {shin, 0, 0};
        s.e[kShinR] = {shin, 0, 0};
    };
    switch (p) {
        case RiderPosture::Sport:
            s.e[kHips] = {8, 0, 0};
            s.e[kTorso] = {50, 0, 0};
            s.e[kHead] = {-45, 0, 0};
            arms(-92, 12, -28);
            legs(-66, 14, 118);
            break;
        case RiderPosture::Upright:
            s.e[kTorso] = {20, 0, 0};
            s.e[kHead] = {-16, 0, 0};
            arms(-58, 16, -36);
            legs(-72, 10, 98);
            break;
        case RiderPosture::Cruiser:
            s.e[kTorso] = {-8, 0, 0};
            s.e[kHead] = {6, 0, 0};
            arms(-62, 20, -22);
            legs(-80, 8, 44);
            break;
        case RiderPosture::Scooter:
            s.e[kTorso] = {4, 0, 0};
            s.e[kHead] = {-2, 0, 0};
            arms(-52, 14, -34);
            legs(-84, 6, 84);
            break;
    }
    return s;
}

// Keys the whole skeleton, moved or not, so a clip holds a full pose at each of its key times. The
// hips alone get a position as well; the other bones only turn.
void Key(AnimationClip& c, float t, const Pose& p) {
    for (int b = 0; b < kBoneCount; ++b) {
        if (b == kHips)
            c.AddKey(kBoneNames[b], t, p.e[b], p.hips);
        else
            c.AddRotationKey(kBoneNames[b], t, p.e[b]);
    }
}

std::shared_ptr<AnimationClip> Clip(const char* name, float length, bool loop) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->length = length;
    c->loop = loop;
    return c;
}

// A copy of the pose changed by f.
Pose With(const Pose& base, const std::function<void(Pose&)>& f) {
    Pose p = base;
    f(p);
    return p;
}

Pose OneLeg(const Pose& b) {
    return With(b, [&](Pose& p) {
        p.e[kTorso].x = b.e[kTorso].x * 0.55f;
        p.e[kHead].x = b.e[kHead].x * 0.5f;
        p.e[kLegL] = {-14, 0, -16};
        p.e[kShinL] = {8, 0, 0};
    });
}

Pose Lean(const Pose& b, float side) {  // side -1 left, +1 right
    return With(b, [&](Pose& p) {
        p.hips = {side * 0.07f, -0.01f, 0};
        // Hips and torso roll the same way, 20 degrees together, and the head rolls 10 back so
        // that it stays nearer level.
        p.e[kHips].z = -side * 8.0f;
        p.e[kTorso].z = -side * 12.0f;
        p.e[kHead].z = side * 10.0f;
        Bone knee = side < 0 ? kLegL : kLegR;
        // Added to the spread from Base, whose sign already points outwards. In Sport the left
        // knee goes from -14 to -40 and the right one from 14 to 40.
        p.e[knee].z += side * 26.0f;
    });
}

void Celebrations(kv::AnimatorController& c, const Pose& b) {
    Pose up = With(b, [&](Pose& p) {
        p.e[kTorso].x = 10;
        p.e[kHead].x = -15;
    });
    // The looping clips have their second key at half the length and no closing key that repeats
    // the first.
    auto a = Clip("actA", 0.9f, true);  // one fist pumping
    Key(*a, 0.0f, With(up, [](Pose& p) { p.e[kArmR] = {-165, 0, 12}, p.e[kForearmR] = {-10, 0, 0}; }));
    Key(*a, 0.45f, With(up, [](Pose& p) { p.e[kArmR] = {-150, 0, 18}, p.e[kForearmR] = {-70, 0, 0}; }));
    c.AddState("actA", a);
    auto bb = Clip("actB", 0.8f, true);  // both arms up, swaying
    Key(*bb, 0.0f, With(up, [](Pose& p) {
        p.e[kArmL] = {-165, 0, -28}, p.e[kArmR] = {-165, 0, 18};
        p.e[kForearmL] = p.e[kForearmR] = {-15, 0, 0};
    }));
    Key(*bb, 0.4f, With(up, [](Pose& p) {
        p.e[kArmL] = {-165, 0, -18}, p.e[kArmR] = {-165, 0, 28};
        p.e[kForearmL] = p.e[kForearmR] = {-15, 0, 0};
        p.e[kTorso].z = 6;
    }));
    c.AddState("actB", bb);
    auto cc = Clip("actC", 1.2f, true);  // stands on the pegs and waves
    Pose stand = With(up, [](Pose& p) {
        p.hips = {0, 0.16f, 0.02f};
        // Only the pitch is replaced, so the legs keep the spread of the posture.
        p.e[kLegL].x = p.e[kLegR].x = -28;
        p.e[kShinL].x = p.e[kShinR].x = 40;
    });
    Key(*cc, 0.0f, With(stand, [](Pose& p) { p.e[kArmL] = {-160, 0, -40}, p.e[kForearmL] = {-20, 0, 0}; }));
    Key(*cc, 0.6f, With(stand, [](Pose& p) { p.e[kArmL] = {-160, 0, -5}, p.e[kForearmL] = {-20, 0, 0}; }));
    c.AddState("actC", cc);
}

}  // namespace

std::shared_ptr<kv::AnimatorController> MakeRiderController(RiderPosture posture) {
    auto c = std::make_shared<kv::AnimatorController>();
    Pose b = Base(posture);

    auto drive = Clip("driveloopanim", 1.6f, true);
    Key(*drive, 0.0f, b);
    // A slow breathing movement: the head gives back the 3 degrees the torso gains, so the view
    // stays steady.
    Key(*drive, 0.8f, With(b, [](Pose& p) { p.e[kTorso].x += 3, p.e[kHead].x -= 3; }));
    c->AddState("driveloopanim", drive).transition = 0.3f;

    auto oneLeg = Clip("OneLegControlAnim", 0.6f, false);
    Key(*oneLeg, 0.0f, b);
    Key(*oneLeg, 0.6f, OneLeg(b));
    c->AddState("OneLegControlAnim", oneLeg);

    auto start = Clip("startfromzeroAnim", 0.9f, false);
    // OneLegControlAnim run the other way, from leg down to riding pose. It arrives at 0.7 s of
    // 0.9 and then goes on to the drive loop.
    Key(*start, 0.0f, OneLeg(b));
    Key(*start, 0.7f, b);
    c->AddState("startfromzeroAnim", start).next = "driveloopanim";

    for (float side : {-1.0f, 1.0f}) {
        const char* name = side < 0 ? "leanleftAnim" : "leanrightAnim";
        auto lean = Clip(name, 0.5f, false);
        Key(*lean, 0.0f, b);
        Key(*lean, 0.5f, Lean(b, side));
        c->AddState(name, lean);
    }

    auto back = Clip("BackWardAnim", 1.2f, true);  // paddling backwards, looking over the shoulder
    // OneLeg puts down the left leg; the right one is set here as its mirror image, so that both
    // feet can paddle in turn.
    Pose walk = With(OneLeg(b), [](Pose& p) {
        p.e[kHead].y = 40;
        p.e[kLegR] = {-14, 0, 16};
        p.e[kShinR] = {8, 0, 0};
    });
    Key(*back, 0.0f, With(walk, [](Pose& p) { p.e[kLegL].x = -30, p.e[kLegR].x = 2; }));
    Key(*back, 0.6f, With(walk, [](Pose& p) { p.e[kLegL].x = 2, p.e[kLegR].x = -30; }));
    c->AddState("BackWardAnim", back);

    Celebrations(*c, b);
    // A trigger has the same name as the state it starts. A new state must be listed here as well
    // to get a trigger.
    for (const char* s : {"BackWardAnim", "leanrightAnim", "leanleftAnim", "OneLegControlAnim",
                          "startfromzeroAnim", "driveloopanim", "actA", "actB", "actC"})
        c->AddTrigger(s, s);
    c->defaultState = "driveloopanim";
    return c;
}

void ApplyBasePose(kv::GameObject& root, RiderPosture posture) {
    Pose b = Base(posture);
    // A std::function because the lambda calls itself. It searches the whole tree under root by
    // name, so objects between the bones do no harm; root itself is not compared.
    std::function<void(kv::Transform*)> walk = [&](kv::Transform* t) {
        for (kv::Transform* c : t->children()) {
            for (int i = 0; i < kBoneCount; ++i) {
                if (c->gameObject()->name != kBoneNames[i]) continue;
                c->SetLocalRotation(kv::Quaternion::Euler(b.e[i]));
                if (i == kHips) c->SetLocalPosition(b.hips);
            }
            walk(c);
        }
    };
    walk(root.transform());
}

}  // namespace content
