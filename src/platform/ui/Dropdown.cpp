/*
 * Keeps a selected index in step with an option list and a caption, and works out where the open
 * list and its rows lie. After construction the index changes through Set, except that
 * ClearOptions resets it without notifying. Show and Hide flip expanded_ and tell the event
 * system, which then finds the pressed row with OptionAt and reports the choice through SetValue.
 */
#include "platform/ui/Dropdown.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace kv {

// expanded_ is left out, so a copy starts closed: the event system holds the original as its
// popup, not the copy.
Dropdown::Dropdown(const Dropdown& o)
    : Selectable(o),
      options(o.options),
      onValueChanged(o.onValueChanged),
      captionText(o.captionText),
      itemHeight(o.itemHeight),
      value_(o.value_) {}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) options.push_back({t, {}});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    value_ = 0;
    RefreshShownValue();
}

int Dropdown::Clamp(int index) const {
    if (options.empty() || index < 0) return 0;
    int last = static_cast<int>(options.size()) - 1;
    return index > last ? last : index;
}

void Dropdown::Set(int index, bool notify) {
    int next = Clamp(index);
    if (next == value_) {
        // The index is the same but its text may have been edited, so the caption is still
        // rewritten.
        RefreshShownValue();
        return;
    }
    value_ = next;
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
    Text* caption = captionText.get();
    if (!caption) return;
    // value_ can lie past a list that was shortened directly, so it is clamped for this read. With
    // no options the index is 0, which fails the size test below and blanks the caption.
    size_t i = static_cast<size_t>(Clamp(value_));
    caption->SetText(i < options.size() ? options[i].text : std::string());
}

void Dropdown::Show() {
    if (expanded_ || options.empty() || !IsInteractable()) return;
    World* w = World::Current();
    if (!w) return;
    expanded_ = true;
    EventSystem::Ensure(*w)->OpenPopup(this);
}

void Dropdown::Hide() {
    if (!expanded_) return;
    expanded_ = false;
    if (EventSystem* es = EventSystem::Current()) es->ClosePopup(this);
}

Rect Dropdown::ListRect() const {
    const RectTransform* rt = GetComponent<RectTransform>();
    if (!rt || !rt->canvas()) return {};
    Rect r = rt->GetWorldRect();
    float h = itemHeight * static_cast<float>(options.size());
    // y grows upwards: with yMin 100 and four rows of 40, below is -60 and the list would
    // overflow.
    float below = r.yMin() - h;
    // Open upwards only when the list would leave the canvas below and fits above.
    bool up = below < 0.0f && r.yMax() + h <= rt->canvas()->size().y;
    return Rect(r.xMin(), up ? r.yMax() : below, r.width, h);
}

Rect Dropdown::OptionRect(int index) const {
    Rect list = ListRect();
    float top = list.yMax() - itemHeight * static_cast<float>(index + 1);
    return Rect(list.x, top, list.width, itemHeight);
}

int Dropdown::OptionAt(const Vector2& p) const {
    Rect list = ListRect();
    if (options.empty() || !list.Contains(p) || itemHeight <= 0.0f) return -1;
    // Rows count down from the top: yMax 300, y 250 and height 40 give 1.25, so row 1.
    int i = static_cast<int>((list.yMax() - p.y) / itemHeight);
    return i >= 0 && i < static_cast<int>(options.size()) ? i : -1;
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) Show();
}

void Dropdown::Awake() {
    Selectable::Awake();
    RefreshShownValue();
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Hide();
}

}  // namespace kv
