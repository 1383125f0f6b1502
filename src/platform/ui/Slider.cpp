/*
 * Maps pointer positions and assigned numbers to a value in a range, and shows that value by
 * moving anchors. Pointer input becomes a 0..1 fraction, then goes through SetValue into Set,
 * which clamps, compares, stores, redraws and notifies in that order.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/core/GameObject.h"

namespace kv {

void Slider::SetMinValue(float v) {
    minValue_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    maxValue_ = v;
    Set(value_, true);
    // Set returns early when the value survives the new range, yet its position has moved: 5 sits
    // at 0.5 in 0..10 but at 0.25 in 0..20. Hence the separate redraw.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
    wholeNumbers_ = on;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetDirection(Direction d) {
    direction_ = d;
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    Set(v, true);
}

void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

float Slider::normalizedValue() const {
    if (minValue_ == maxValue_) return 0.0f;
    return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(Mathf::LerpUnclamped(minValue_, maxValue_, Mathf::Clamp01(t)));
}

float Slider::Clamp(float v) const {
    // NaN is unequal even to itself, so it would pass the change test in Set every time.
    if (std::isnan(v)) v = minValue_;
    // The limits may be given in either order, so they are sorted before clamping.
    float lo = Mathf::Min(minValue_, maxValue_), hi = Mathf::Max(minValue_, maxValue_);
    v = Mathf::Clamp(v, lo, hi);
    return wholeNumbers_ ? Mathf::Round(v) : v;
}

void Slider::Set(float v, bool notify) {
    float next = Clamp(v);
    // This also ends the recursion when a listener sets the same value again.
    if (next == value_) return;
    value_ = next;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetFromPointer(const PointerEventData& e) {
    const RectTransform* rt = GetComponent<RectTransform>();
    Vector2 local;
    if (!rt || !rt->ScreenPointToLocal(e.position, &local)) return;
    Rect r = rt->rect();
    int a = axis();
    float t = a == 0 ? Mathf::InverseLerp(r.x, r.x + r.width, local.x)
                     : Mathf::InverseLerp(r.y, r.y + r.height, local.y);
    // For RightToLeft, a press a quarter of the way from the left gives t = 0.25 and sets 0.75.
    SetNormalizedValue(reversed() ? 1.0f - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e);
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    // Turns the value back into a position along the axis: 0.75 on a RightToLeft slider gives
    // 0.25, so the fill spans 0.25 to 1 and the handle sits at 0.25.
    if (reversed()) t = 1.0f - t;
    int a = axis();
    if (RectTransform* fill = fillRect.get()) {
        Vector2 lo = Vector2::zero, hi = Vector2::one;
        if (reversed())
            lo[a] = t;
        else
            hi[a] = t;
        fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 lo = Vector2::zero, hi = Vector2::one;
        lo[a] = hi[a] = t;
        handle->SetAnchors(lo, hi);
    }
}

}  // namespace kv
