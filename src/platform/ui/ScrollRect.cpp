/*
 * Moves a content rect by dragging, by coasting and by setting a normalized position. Drags are
 * computed in the space of the content's parent, where anchoredPosition lives, while clamping,
 * speed and normalized positions use bounds in canvas units; MoveContent converts between the two.
 * During a drag LateUpdate measures speed from how far the content really moved, and after the
 * release it spends that speed.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"

namespace kv {

namespace {

constexpr float kStopSpeed = 1.0f;  // canvas units per second below which coasting stops

UiLayout ParentLayout(const RectTransform* rt) {
    const Transform* t = rt->transform();
    return RectTransform::LayoutOf(t ? t->parent() : nullptr);
}

}  // namespace

// Copies the settings and listeners but leaves drag state and speed at their defaults, so a copy
// does not start in mid-drag.
ScrollRect::ScrollRect(const ScrollRect& o)
    : Behaviour(o),
      content(o.content),
      viewport(o.viewport),
      horizontal(o.horizontal),
      vertical(o.vertical),
      movementType(o.movementType),
      inertia(o.inertia),
      decelerationRate(o.decelerationRate),
      onValueChanged(o.onValueChanged) {}

const RectTransform* ScrollRect::ViewRect() const {
    if (const RectTransform* v = viewport.get()) return v;
    return GetComponent<RectTransform>();
}

float ScrollRect::NormalizedPosition(int axis) const {
    const RectTransform* c = content.get();
    const RectTransform* v = ViewRect();
    if (!c || !v) return 0.0f;
    Rect cr = c->GetWorldRect(), vr = v->GetWorldRect();
    float hidden = cr.size()[axis] - vr.size()[axis];
    float viewMin = vr.min()[axis], contentMin = cr.min()[axis];
    // Content no larger than the view has no range to divide by, so the answer is one end or the
    // other.
    if (hidden <= 1e-4f) return viewMin > contentMin ? 1.0f : 0.0f;
    // With content 1000 wide, a view of 400 starting at 0 and the content's left edge at -150,
    // this is 150 / 600 = 0.25.
    return (viewMin - contentMin) / hidden;
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    const RectTransform* c = content.get();
    const RectTransform* v = ViewRect();
    if (!c || !v || std::isnan(value)) return;
    Rect cr = c->GetWorldRect(), vr = v->GetWorldRect();
    float hidden = cr.size()[axis] - vr.size()[axis];
    float offset = (vr.min()[axis] - value * hidden) - cr.min()[axis];
    // A listener that writes the same position back ends here, without a further event.
    if (std::fabs(offset) < 0.01f) return;
    Vector2 delta;
    delta[axis] = offset;
    MoveContent(delta);
    onValueChanged.Invoke(normalizedPosition());
}

Vector2 ScrollRect::MoveContent(Vector2 canvasDelta) {
    RectTransform* c = content.get();
    Affine2 inv;
    if (!c || !ParentLayout(c).toCanvas.Inverse(inv)) return Vector2::zero;
    // A vector is converted without translation: under a parent scaled by 2, 10 canvas units
    // become 5 in anchoredPosition.
    c->SetAnchoredPosition(c->anchoredPosition() + inv.MultiplyVector(canvasDelta));
    return canvasDelta;
}

// Returns the correction to add to a planned move. With a view of 0..400 and content 1000 wide,
// the left edge may lie in -600..0, so a move to -650 yields +50.
Vector2 ScrollRect::ClampOffset(const Vector2& canvasDelta) const {
    const RectTransform* c = content.get();
    const RectTransform* v = ViewRect();
    if (!c || !v || movementType != MovementType::Clamped) return Vector2::zero;
    Rect cr = c->GetWorldRect(), vr = v->GetWorldRect();
    Vector2 offset;
    for (int i = 0; i < 2; ++i) {
        float a = vr.min()[i], b = vr.max()[i] - cr.size()[i];
        // Content smaller than the view swaps the limits, which keeps it inside the view.
        float lo = Mathf::Min(a, b), hi = Mathf::Max(a, b);
        float m = cr.min()[i] + canvasDelta[i];
        offset[i] = Mathf::Clamp(m, lo, hi) - m;
    }
    return offset;
}

// Uses the parent's space because the content's own space moves with the drag and would shift the
// pointer's reading.
bool ScrollRect::PointerInParentSpace(const PointerEventData& e, Vector2* out) const {
    const RectTransform* c = content.get();
    Canvas* canvas = c ? c->canvas() : nullptr;
    Affine2 inv;
    if (!canvas || !ParentLayout(c).toCanvas.Inverse(inv)) return false;
    *out = inv.MultiplyPoint(canvas->ScreenToCanvas(e.position));
    return true;
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    // While one pointer drags, a second one cannot take over.
    if (!isActiveAndEnabled() || !content || dragging_) return;
    // From where the finger went down, so the content stays under it past the drag threshold.
    PointerEventData atPress = e;
    atPress.position = e.pressPosition;
    if (!PointerInParentSpace(atPress, &dragStartPointer_)) return;
    dragging_ = true;
    dragPointer_ = e.pointerId;
    dragStartContent_ = content->anchoredPosition();
    velocity_ = Vector2::zero;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* c = content.get();
    Vector2 p;
    if (!dragging_ || e.pointerId != dragPointer_ || !c || !PointerInParentSpace(e, &p)) return;
    // Measured from the start of the drag, so errors do not add up, and a pointer pulled past an
    // edge must come back before the content follows.
    Vector2 target = dragStartContent_ + (p - dragStartPointer_);
    Vector2 current = c->anchoredPosition();
    if (!horizontal) target.x = current.x;
    if (!vertical) target.y = current.y;
    c->SetAnchoredPosition(target);
    // Measures the bounds after the move, hence the zero offset.
    Vector2 fix = ClampOffset(Vector2::zero);
    if (fix != Vector2::zero) MoveContent(fix);
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    // Speed is kept for LateUpdate to coast on.
    if (e.pointerId == dragPointer_) dragging_ = false;
}

void ScrollRect::LateUpdate() {
    const RectTransform* c = content.get();
    float dt = Time::unscaledDeltaTime();
    if (!c || dt <= 0.0f) return;
    Vector2 pos = c->GetWorldRect().min();
    if (dragging_) {
        // Blends towards the measured speed, by a fifth at dt 0.02, so holding still before
        // release lets the speed fade. Without hasPrev_ the first frame would measure from a stale
        // position.
        if (hasPrev_) velocity_ = Vector2::Lerp(velocity_, (pos - prevContentCanvasPos_) / dt, dt * 10.0f);
    } else if (inertia && velocity_ != Vector2::zero) {
        Vector2 step = velocity_ * dt;
        if (!horizontal) step.x = 0.0f, velocity_.x = 0.0f;
        if (!vertical) step.y = 0.0f, velocity_.y = 0.0f;
        // If a step of 30 has 10 left to the edge, the fix is -20: the content moves 10 and that
        // axis stops.
        Vector2 fix = ClampOffset(step);
        for (int i = 0; i < 2; ++i)
            if (fix[i] != 0.0f) velocity_[i] = 0.0f;  // ran into an edge
        MoveContent(step + fix);
        // The power of dt makes slowing independent of frame rate: two half-second steps keep as
        // much speed as one full second.
        velocity_ *= std::pow(decelerationRate, dt);
        // Decay alone would approach zero without a clean end, and events would go on firing.
        for (int i = 0; i < 2; ++i)
            if (std::fabs(velocity_[i]) < kStopSpeed) velocity_[i] = 0.0f;
        onValueChanged.Invoke(normalizedPosition());
        pos = c->GetWorldRect().min();
    } else if (!inertia) {
        velocity_ = Vector2::zero;
    }
    prevContentCanvasPos_ = pos;
    hasPrev_ = true;
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = Vector2::zero;
    // The content may move while this is disabled; forgetting the old position keeps that jump
    // from counting as speed.
    hasPrev_ = false;
}

}  // namespace kv
