/*
 * Carries out the widget commands of a script on one scene object. Click, Press and Release go
 * through the world's event system, while the setters find their component on the object and
 * change it directly. Failures come back as a short description of what was found instead, which
 * the script runner puts into its failure message.
 */
#include "platform/app/ScriptWidgets.h"

#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMesh.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace kv::scriptwidgets {

namespace {
// The callers pass only an object, so the world comes from World::Current; null when there is
// none.
EventSystem* Events() {
    World* w = World::Current();
    return w ? EventSystem::Ensure(*w) : nullptr;
}

// Shared by the three pointer actions, with op choosing the EventSystem method. The component
// check comes first so that a plain object gets a message of its own instead of the one for a
// widget that ignored the pointer.
std::string Deliver(GameObject* go, EventSystem::Delivery (EventSystem::*op)(GameObject*)) {
    if (!go->GetComponent<Selectable>() && !go->GetComponent<Graphic>()) return "an object with no widget";
    EventSystem* es = Events();
    if (!es) return "no UI event system";
    if ((es->*op)(go) == EventSystem::Delivery::None) return "a widget that takes no pointer";
    return {};
}
}  // namespace

std::string Click(GameObject* go) { return Deliver(go, &EventSystem::Click); }
std::string Press(GameObject* go) { return Deliver(go, &EventSystem::Press); }
std::string Release(GameObject* go) { return Deliver(go, &EventSystem::Release); }

std::string SetSlider(GameObject* go, float value) {
    auto* s = go->GetComponent<Slider>();
    if (!s) return "an object with no Slider";
    s->SetValue(value);
    return {};
}

std::string SetToggle(GameObject* go, bool on) {
    auto* t = go->GetComponent<Toggle>();
    if (!t) return "an object with no Toggle";
    t->SetIsOn(on);
    return {};
}

std::string SetDropdown(GameObject* go, int index) {
    auto* d = go->GetComponent<Dropdown>();
    if (!d) return "an object with no Dropdown";
    // The parser has refused negative indices, but nothing here compares the index with the number
    // of entries.
    d->SetValue(index);
    return {};
}

std::string Type(GameObject* go, const std::string& text) {
    auto* f = go->GetComponent<InputField>();
    if (!f) return "an object with no InputField";
    f->SimulateTyping(text);
    return {};
}

// The object's own components come before its children, so an input field gives its own text and
// not that of a label below it. A widget with an empty text returns "", which differs from
// nullopt.
std::optional<std::string> ReadText(GameObject* go) {
    if (auto* f = go->GetComponent<InputField>()) return f->text();
    if (auto* t = go->GetComponent<Text>()) return t->text();
    if (auto* m = go->GetComponent<TextMesh>()) return m->text;
    // A button or panel shows the text of its first label child.
    if (auto* t = go->GetComponentInChildren<Text>()) return t->text();
    return std::nullopt;
}

}  // namespace kv::scriptwidgets

namespace kv {
// Wider than the check in Deliver: an object with only a TextMesh is listed in the snapshot but
// cannot be clicked.
bool IsWidgetObject(GameObject* go) {
    return go->GetComponent<Graphic>() || go->GetComponent<Selectable>() || go->GetComponent<TextMesh>();
}
}  // namespace kv
