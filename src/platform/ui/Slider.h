#pragma once
// A value between minValue and maxValue set by dragging across the slider's rect (the whole rect
// is the track: its left edge is minValue for LeftToRight). onValueChanged fires only when the
// value really changes, whether by the pointer or by SetValue; SetValueWithoutNotify is silent.
// fillRect and handleRect, when set, get their anchors moved to show the value.
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace kv {

class Slider : public Selectable, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Slider() { typeName_ = "Slider"; }

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    Direction direction() const { return direction_; }
    // Changing the range or rounding re-clamps the value (and reports a change).
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool on);
    void SetDirection(Direction d);

    float value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // The value as 0..1 across the range (0 when the range is empty).
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    UiEvent<float> onValueChanged;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    bool UsesDragThreshold() const override { return false; }
    void OnEnable() override { UpdateVisuals(); }

private:
    void Set(float v, bool notify);
    float Clamp(float v) const;
    void SetFromPointer(const PointerEventData& e);
    void UpdateVisuals();
    bool reversed() const {
        return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
    }
    int axis() const {
        return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
    }

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    Direction direction_ = Direction::LeftToRight;
    float value_ = 0.0f;
};

}  // namespace kv
