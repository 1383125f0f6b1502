#pragma once
// A world with a 1920x1080 screen and one overlay canvas, whose units then equal screen pixels
// (with y flipped), and helpers to build rects and to tap.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/World.h"
#include "platform/ui/Ui.h"

namespace kvtest {

constexpr float kFrame = 1.0f / 60.0f;  // s

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        es = kv::EventSystem::Ensure(world);
        es->SetScreenSize(1920, 1080);
        canvas = MakeCanvas("Canvas", 0);
    }

    kv::Canvas* MakeCanvas(const std::string& name, int sortingOrder) {
        auto* go = kv::GameObject::Create(name);
        kv::RectTransform::Ensure(go);
        auto* c = go->AddComponent<kv::Canvas>();
        c->sortingOrder = sortingOrder;
        return c;
    }

    // A rect of the given size placed by its bottom-left corner in canvas units, anchored at the
    // parent's bottom-left corner.
    kv::GameObject* Box(const std::string& name, kv::GameObject* parent, kv::Rect r) {
        auto* go = kv::GameObject::Create(name, (parent ? parent : canvas->gameObject())->transform());
        auto* rt = kv::RectTransform::Ensure(go);
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetAnchoredPosition({r.x, r.y});
        rt->SetSizeDelta({r.width, r.height});
        return go;
    }
    template <class W>
    W* Widget(const std::string& name, kv::Rect r, kv::GameObject* parent = nullptr) {
        auto* go = Box(name, parent, r);
        go->AddComponent<kv::Image>();
        return go->AddComponent<W>();
    }

    // Canvas point (y up) of the default canvas to screen pixels (y down).
    static kv::Vector2 Screen(float x, float y) { return {x, 1080.0f - y}; }
    void Tap(int id, kv::Vector2 screen) {
        es->PointerDown(id, screen);
        es->PointerUp(id, screen);
    }

    kv::World world;
    kv::EventSystem* es = nullptr;
    kv::Canvas* canvas = nullptr;
};

}  // namespace kvtest
