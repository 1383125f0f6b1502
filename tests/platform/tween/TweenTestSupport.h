#pragma once
// A world with a tween system, one object and frame stepping at 60 fps.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"

namespace kvtest {

constexpr float kFrame = 1.0f / 60.0f;  // s

class TweenTest : public ::testing::Test {
protected:
    TweenTest() {
        tweens = world.AddSubsystem<kv::TweenSystem>();
        box = kv::GameObject::Create("Box");
    }
    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) world.Frame(dt);
    }
    // A value tween that records every update.
    kv::TweenHandle RecordValue(float from, float to, kv::TweenArgs args, std::vector<float>& out,
                                kv::GameObject* owner = nullptr) {
        args.onUpdate = [&out](float v) { out.push_back(v); };
        return kv::Tween::ValueTo(owner ? owner : box, from, to, std::move(args));
    }

    kv::World world;
    kv::TweenSystem* tweens = nullptr;
    kv::GameObject* box = nullptr;
};

// A widget-like component whose colour tweens can drive.
class Swatch : public kv::Component, public kv::ITweenColorTarget {
public:
    kv::Color GetColor() const override { return color; }
    void SetColor(const kv::Color& c) override {
        color = c;
        ++sets;
    }
    kv::Color color = kv::Color::white;
    int sets = 0;
};

}  // namespace kvtest
