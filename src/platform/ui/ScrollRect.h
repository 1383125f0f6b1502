#pragma once
// A scroll view: dragging moves the content rect inside the viewport (the scroll rect's own rect
// when no viewport is set). The normalized positions are 0 when the content's left (bottom) edge
// is at the viewport's left (bottom) edge and 1 when its right (top) edge is at the viewport's
// right (top) edge. Scrolling moves content's anchoredPosition, i.e. its Transform's local
// position. Clamped keeps the content covering the viewport; with inertia the content coasts
// after a drag, slowing by decelerationRate per second (on the unscaled clock).
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEvent.h"

namespace kv {

class ScrollRect : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    enum class MovementType { Unrestricted, Clamped };

    ScrollRect() { typeName_ = "ScrollRect"; }
    ScrollRect(const ScrollRect& o);

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    bool inertia = true;
    float decelerationRate = 0.135f;  // fraction of the speed kept after one second

    float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
    float verticalNormalizedPosition() const { return NormalizedPosition(1); }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }
    Vector2 normalizedPosition() const { return {NormalizedPosition(0), NormalizedPosition(1)}; }

    Vector2 velocity() const { return velocity_; }  // canvas units per second
    void StopMovement() { velocity_ = Vector2::zero; }
    bool isDragging() const { return dragging_; }

    UiEvent<Vector2> onValueChanged;  // the normalized position after a move

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    const RectTransform* ViewRect() const;
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(float value, int axis);
    // Moves the content by a canvas-unit offset on the allowed axes; returns the offset applied.
    Vector2 MoveContent(Vector2 canvasDelta);
    Vector2 ClampOffset(const Vector2& canvasDelta) const;
    bool PointerInParentSpace(const PointerEventData& e, Vector2* out) const;

    bool dragging_ = false;
    int dragPointer_ = 0;
    Vector2 dragStartPointer_;  // in the content's parent space
    Vector2 dragStartContent_;  // content's anchoredPosition when the drag began
    Vector2 velocity_;
    Vector2 prevContentCanvasPos_;
    bool hasPrev_ = false;
};

}  // namespace kv
