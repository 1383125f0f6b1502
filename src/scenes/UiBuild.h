#pragma once
// Small helpers the scene builders use to lay out UI: every call names the object, so automation
// and the state snapshot can find it.
#include <functional>
#include <string>
#include <vector>

#include "content/UiTheme.h"
#include "platform/core/Behaviour.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"  // Toggle.h needs it complete

namespace ui {

// The game's one palette (content/UiTheme.h), under the name the builders use.
namespace theme = content::theme;

struct Place {
    kv::Vector2 anchorMin{0.5f, 0.5f};
    kv::Vector2 anchorMax{0.5f, 0.5f};
    kv::Vector2 position{0, 0};  // anchored position, canvas units
    kv::Vector2 size{100, 100};  // size delta, canvas units
    kv::Vector2 pivot{0.5f, 0.5f};

    static Place Fill() { return {{0, 0}, {1, 1}, {0, 0}, {0, 0}}; }
    static Place Centre(float x, float y, float w, float h) {
        return {{0.5f, 0.5f}, {0.5f, 0.5f}, {x, y}, {w, h}};
    }
    static Place Anchored(kv::Vector2 anchor, float x, float y, float w, float h) {
        return {anchor, anchor, {x, y}, {w, h}, anchor};
    }
};

kv::GameObject* Canvas(const std::string& name, int sortingOrder = 0);
// Keeps the whole 1920x1080 reference area on screen at any shape of window: a screen narrower than
// 16:9 follows its width (the canvas grows taller), a wider one its height (the canvas grows wider),
// so centred layouts are never cut off and corner-anchored controls move out to the corners.
void ExpandToFit(kv::GameObject* canvas);
kv::GameObject* Node(kv::GameObject* parent, const std::string& name, const Place& place);
kv::Image* Panel(kv::GameObject* parent, const std::string& name, const Place& place, const kv::Color& color,
                 const std::string& sprite = "panel_rounded");
kv::Text* Label(kv::GameObject* parent, const std::string& name, const std::string& text, const Place& place,
                int fontSize, const kv::Color& color = theme::kText, bool bold = false,
                kv::TextAnchor alignment = kv::TextAnchor::MiddleCenter);
kv::Button* Button(kv::GameObject* parent, const std::string& name, const std::string& caption,
                   const Place& place, std::function<void()> onClick,
                   const kv::Color& color = theme::kPrimary, int fontSize = 40);

// An image filled from the left by its fill amount (a gauge), over a dimmer track of the same size.
kv::Image* FilledBar(kv::GameObject* parent, const std::string& name, const Place& place,
                     const kv::Color& color, const kv::Color& track);
// A horizontal slider: track, fill and round handle, with the range given.
kv::Slider* Slider(kv::GameObject* parent, const std::string& name, const Place& place, float min, float max,
                   const kv::Color& color);
// A box with a check mark and a caption to its right.
kv::Toggle* Toggle(kv::GameObject* parent, const std::string& name, const std::string& caption,
                   const Place& place, const kv::Color& color);
kv::Dropdown* Dropdown(kv::GameObject* parent, const std::string& name, const Place& place,
                       const std::vector<std::string>& options, int fontSize = 36);
kv::InputField* InputField(kv::GameObject* parent, const std::string& name, const Place& place,
                           const std::string& placeholder, int fontSize = 36);

}  // namespace ui
