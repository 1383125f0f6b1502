/*
 * Works out a canvas's scale, size and root layout, and flattens its object tree into a draw list.
 * The screen size lives in the EventSystem, where enabled canvases also register; scaleFactor
 * derives from it, and size, RootLayout and the two point conversions build on that factor.
 * BuildDrawList takes its starting layout from RootLayout or, for a nested canvas, from
 * RectTransform, and Collect hands layout and clip down from parent to child.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"

namespace kv {

namespace {

// Disjoint rectangles give an empty one: x ranges 0..10 and 20..30 give 20..20, never a negative
// width.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = Mathf::Max(a.xMin(), b.xMin()), y0 = Mathf::Max(a.yMin(), b.yMin());
    float x1 = Mathf::Min(a.xMax(), b.xMax()), y1 = Mathf::Min(a.yMax(), b.yMax());
    return Rect::MinMaxRect(x0, y0, Mathf::Max(x0, x1), Mathf::Max(y0, y1));
}

void Collect(const Transform* t, const UiLayout& layout, bool clipped, Rect clip,
             std::vector<Canvas::DrawItem>& out) {
    GameObject* go = t->gameObject();
    for (const auto& c : go->components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (g && g->enabled() && !g->IsDestroyRequested()) out.push_back({g, layout, clipped, clip});
    }
    // Comes after the object's own graphics are listed, so a mask clips its children and not
    // itself. The clip is passed by value, so siblings are unaffected.
    if (auto* mask = go->GetComponent<RectMask2D>(); mask && mask->enabled()) {
        Rect bounds = RectTransform::Bounds(layout);
        clip = clipped ? Intersect(clip, bounds) : bounds;
        clipped = true;
    }
    for (const Transform* child : t->children()) {
        GameObject* cg = child->gameObject();
        if (!cg->activeSelf() || cg->IsDestroyRequested()) continue;
        Collect(child, RectTransform::ChildLayout(layout, child), clipped, clip, out);
    }
}

}  // namespace

void Canvas::SetScreenSize(int width, int height) {
    if (World* w = World::Current()) EventSystem::Ensure(*w)->SetScreenSize(width, height);
}

Vector2 Canvas::ScreenSize() {
    if (EventSystem* es = EventSystem::Current()) return es->screenSize();
    return EventSystem::kDefaultScreenSize;
}

float Canvas::scaleFactor() const {
    if (renderMode == RenderMode::WorldSpace) return 1.0f;
    if (scaleMode == ScaleMode::ConstantPixelSize)
        return constantScaleFactor > 0.0f ? constantScaleFactor : 1.0f;
    Vector2 screen = ScreenSize();
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f ||
        screen.y <= 0.0f)
        return 1.0f;
    // Blending logarithms balances doubling against halving: a 2000x500 screen on a 1000x1000
    // reference has logs 1 and -1, and a match of 0.5 gives 2^0 = 1.
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    return std::exp2(Mathf::Lerp(logW, logH, matchWidthOrHeight));
}

Vector2 Canvas::size() const {
    if (renderMode == RenderMode::WorldSpace) {
        const RectTransform* rt = GetComponent<RectTransform>();
        return rt ? rt->sizeDelta() : Vector2();
    }
    return ScreenSize() / scaleFactor();
}

bool Canvas::isRootCanvas() const {
    return rootCanvas() == this;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* above = RootOf(transform() ? transform()->parent() : nullptr);
    return above ? above : const_cast<Canvas*>(this);
}

Canvas* Canvas::RootOf(const Transform* t) {
    Canvas* top = nullptr;
    // Keeps climbing after a hit, so the topmost canvas wins; a null start gives null.
    for (; t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) top = c;
    return top;
}

UiLayout Canvas::RootLayout() const {
    Vector2 s = size();
    UiLayout l;
    if (renderMode == RenderMode::WorldSpace) {
        const RectTransform* rt = GetComponent<RectTransform>();
        Vector2 pivot = rt ? rt->pivot() : Vector2(0.5f, 0.5f);
        l.rect = Rect(-pivot.x * s.x, -pivot.y * s.y, s.x, s.y);
        return l;
    }
    // Local coordinates are centred; the shift by half the size puts the canvas origin at the
    // bottom left corner.
    l.toCanvas = Affine2::Translate(s * 0.5f);
    l.rect = Rect(-s.x * 0.5f, -s.y * 0.5f, s.x, s.y);
    return l;
}

Vector2 Canvas::ScreenToCanvas(const Vector2& screen) const {
    float k = scaleFactor();
    // Screen y runs down and canvas y up: with height 1080 and scale 1.5, screen (300, 180) is
    // canvas (200, 600).
    return {screen.x / k, (ScreenSize().y - screen.y) / k};
}

Vector2 Canvas::CanvasToScreen(const Vector2& p) const {
    float k = scaleFactor();
    return {p.x * k, ScreenSize().y - p.y * k};
}

std::vector<Canvas::DrawItem> Canvas::BuildDrawList() const {
    std::vector<DrawItem> out;
    const Transform* t = transform();
    if (!t || !gameObject()->activeInHierarchy()) return out;
    UiLayout layout = isRootCanvas() ? RootLayout() : RectTransform::LayoutOf(t);
    Collect(t, layout, false, Rect(), out);
    return out;
}

void Canvas::OnEnable() {
    if (World* w = World::Current()) EventSystem::Ensure(*w)->RegisterCanvas(this);
}

void Canvas::OnDisable() {
    if (EventSystem* es = EventSystem::Current()) es->UnregisterCanvas(this);
}

}  // namespace kv
