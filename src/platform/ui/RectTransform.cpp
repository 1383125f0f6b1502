/*
 * Works out where a UI rect lies by climbing from an object to its top-most canvas and then
 * placing each level inside the one above it. LayoutOf collects the chain and runs ChildLayout
 * down it; the world, local and screen queries build on that result. No layout is kept between
 * calls, so a changed anchor, size or local position shows in the next query, at the price of a
 * walk up the parents each time.
 */
#include "platform/ui/RectTransform.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace kv {

namespace {

// These defaults serve objects without a RectTransform and differ from that component's own
// (anchors 0.5, size 100), so adding one to a grouping object changes the layout of everything
// below it.
struct LayoutParams {
    Vector2 anchorMin{0.0f, 0.0f};
    Vector2 anchorMax{1.0f, 1.0f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{0.0f, 0.0f};
};

LayoutParams ParamsOf(const Transform* t) {
    LayoutParams p;
    if (const RectTransform* rt = t->gameObject()->GetComponent<RectTransform>()) {
        p.anchorMin = rt->anchorMin();
        p.anchorMax = rt->anchorMax();
        p.pivot = rt->pivot();
        p.sizeDelta = rt->sizeDelta();
    }
    return p;
}

// Local rotation and scale projected onto the canvas plane, placed at the pivot position.
Affine2 LocalMap(const Transform* t, const Vector2& pivotPosition) {
    Quaternion q = t->localRotation();
    Vector3 s = t->localScale();
    // Dropping z below is the projection: a turn of 60 degrees about y makes the x axis 0.5 long,
    // so the rect shows at half width.
    Vector3 xAxis = q * Vector3(s.x, 0.0f, 0.0f);
    Vector3 yAxis = q * Vector3(0.0f, s.y, 0.0f);
    return Affine2::FromColumns({xAxis.x, xAxis.y}, {yAxis.x, yAxis.y}, pivotPosition);
}

}  // namespace

RectTransform* RectTransform::Ensure(GameObject* go) {
    if (!go) return nullptr;
    if (RectTransform* rt = go->GetComponent<RectTransform>()) return rt;
    return go->AddComponent<RectTransform>();
}

Vector2 RectTransform::anchoredPosition() const {
    Transform* t = transform();
    return t ? Vector2(t->localPosition()) : Vector2();
}

void RectTransform::SetAnchoredPosition(const Vector2& v) {
    Transform* t = transform();
    if (!t) return;
    Vector3 p = t->localPosition();
    t->SetLocalPosition({v.x, v.y, p.z});
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition() - sizeDelta_ * pivot_;
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + sizeDelta_ * (Vector2::one - pivot_);
}

// Moves the lower-left edges and keeps offsetMax. With pivot 0.5, size 100 and position 0, going
// from -50 to -30 gives size 80 and position 10, so the far edge stays at 50.
void RectTransform::SetOffsetMin(const Vector2& v) {
    // Must be taken before sizeDelta_ changes, because offsetMin() reads it.
    Vector2 change = v - offsetMin();
    sizeDelta_ -= change;
    SetAnchoredPosition(anchoredPosition() + change * (Vector2::one - pivot_));
}

void RectTransform::SetOffsetMax(const Vector2& v) {
    Vector2 change = v - offsetMax();
    sizeDelta_ += change;
    SetAnchoredPosition(anchoredPosition() + change * pivot_);
}

// Inverts the size formula of ChildLayout: in a parent 800 wide with anchors 0..1, a size of 300
// needs a sizeDelta of -500. Without a parent the span counts as zero.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Transform* t = transform();
    Vector2 parentSize;
    if (t && t->parent()) parentSize = LayoutOf(t->parent()).rect.size();
    int i = axis == Axis::Horizontal ? 0 : 1;
    sizeDelta_[i] = size - parentSize[i] * (anchorMax_[i] - anchorMin_[i]);
}

UiLayout RectTransform::Layout() const {
    return LayoutOf(transform());
}

Rect RectTransform::GetWorldRect() const {
    return Bounds(Layout());
}

std::array<Vector2, 4> RectTransform::GetWorldCorners() const {
    UiLayout l = Layout();
    const Rect& r = l.rect;
    return {l.toCanvas.MultiplyPoint({r.x, r.y}), l.toCanvas.MultiplyPoint({r.x, r.y + r.height}),
            l.toCanvas.MultiplyPoint({r.x + r.width, r.y + r.height}),
            l.toCanvas.MultiplyPoint({r.x + r.width, r.y})};
}

Canvas* RectTransform::canvas() const {
    return Canvas::RootOf(transform());
}

bool RectTransform::ScreenPointToLocal(const Vector2& screen, Vector2* local) const {
    Canvas* c = canvas();
    if (!c || c->renderMode != Canvas::RenderMode::ScreenSpaceOverlay) return false;
    Affine2 inv;
    // A scale of zero on the object or a parent leaves no inverse; *local is then not written.
    if (!Layout().toCanvas.Inverse(inv)) return false;
    *local = inv.MultiplyPoint(c->ScreenToCanvas(screen));
    return true;
}

bool RectTransform::ContainsScreenPoint(const Vector2& screen) const {
    Vector2 local;
    return ScreenPointToLocal(screen, &local) && rect().Contains(local);
}

Rect RectTransform::GetScreenRect() const {
    Canvas* c = canvas();
    if (!c) return {};
    Rect r = GetWorldRect();
    // Screen y runs down, so the top-left screen corner comes from the canvas rect's xMin and
    // yMax.
    Vector2 a = c->CanvasToScreen({r.xMin(), r.yMax()});
    Vector2 b = c->CanvasToScreen({r.xMax(), r.yMin()});
    return Rect::MinMaxRect(a.x, a.y, b.x, b.y);
}

Vector2 RectTransform::ScreenCenter() const {
    Canvas* c = canvas();
    return c ? c->CanvasToScreen(GetWorldRect().center()) : Vector2();
}

// Anchors and pivot position are in the parent's own space. For a parent spanning 0..800, anchors
// 0.5, sizeDelta 100, pivot 0.5 and local x 10, the anchors meet at 400, the pivot lands at 410
// and the rect runs from -50 to 50 around it.
UiLayout RectTransform::ChildLayout(const UiLayout& parent, const Transform* child) {
    LayoutParams p = ParamsOf(child);
    Vector2 parentMin(parent.rect.x, parent.rect.y);
    Vector2 parentSize = parent.rect.size();
    Vector2 aMin = parentMin + parentSize * p.anchorMin;
    Vector2 aMax = parentMin + parentSize * p.anchorMax;
    Vector2 size = (aMax - aMin) + p.sizeDelta;
    Vector2 pivotPosition = aMin + (aMax - aMin) * p.pivot + Vector2(child->localPosition());
    UiLayout out;
    out.rect = Rect(-p.pivot.x * size.x, -p.pivot.y * size.y, size.x, size.y);
    // The child's map applies first, then the parent's, so parent scale and rotation carry down.
    out.toCanvas = parent.toCanvas * LocalMap(child, pivotPosition);
    return out;
}

UiLayout RectTransform::LayoutOf(const Transform* t) {
    if (!t) return {};
    std::vector<const Transform*> chain;
    size_t rootIndex = 0;
    Canvas* root = nullptr;
    for (const Transform* n = t; n; n = n->parent()) {
        if (Canvas* c = n->gameObject()->GetComponent<Canvas>()) {
            // Overwritten at each canvas met on the way up, so the top-most wins and nested
            // canvases are laid out like ordinary rects.
            root = c;
            rootIndex = chain.size();
        }
        chain.push_back(n);
    }
    // Without a canvas the top object is laid out in an empty rect at the origin.
    UiLayout layout;
    size_t start = chain.size();
    if (root) {
        layout = root->RootLayout();
        // Leaves the root itself out of the loop, since RootLayout() already describes it.
        start = rootIndex;
    }
    // Runs from the top down because each child needs its parent's finished layout; chain[0] is t.
    for (size_t i = start; i-- > 0;) layout = ChildLayout(layout, chain[i]);
    return layout;
}

// All four corners are needed because rotation can make any of them the outermost: a 100 unit
// square turned by 45 degrees has bounds about 141 wide.
Rect RectTransform::Bounds(const UiLayout& l) {
    const Rect& r = l.rect;
    Vector2 p[4] = {l.toCanvas.MultiplyPoint({r.x, r.y}), l.toCanvas.MultiplyPoint({r.x, r.y + r.height}),
                    l.toCanvas.MultiplyPoint({r.x + r.width, r.y + r.height}),
                    l.toCanvas.MultiplyPoint({r.x + r.width, r.y})};
    Vector2 lo = p[0], hi = p[0];
    for (const Vector2& v : p) {
        lo = Vector2::Min(lo, v);
        hi = Vector2::Max(hi, v);
    }
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

}  // namespace kv
