#pragma once
// The widget side of automation scripts. Each returns an empty text on success, otherwise what was
// wrong ("has no Button").
#include <optional>
#include <string>

namespace kv {
class GameObject;

namespace scriptwidgets {
std::string Click(GameObject* go);
std::string Press(GameObject* go);
std::string Release(GameObject* go);
std::string SetSlider(GameObject* go, float value);
std::string SetToggle(GameObject* go, bool on);
std::string SetDropdown(GameObject* go, int index);
std::string Type(GameObject* go, const std::string& text);
// The text an object shows (a label, a 3-D text, an input field); nullopt when it shows none.
std::optional<std::string> ReadText(GameObject* go);
}  // namespace scriptwidgets

// True for objects that carry a UI widget (listed in the state snapshot).
bool IsWidgetObject(GameObject* go);
}  // namespace kv
