#pragma once
// Rect layout of a UI object, kept next to its Transform.
//
// Coordinates are canvas units (one unit is one pixel of the canvas's reference resolution),
// origin at the bottom-left of the root canvas, y up. A rect is placed inside its parent's rect by
// its anchors (fractions of the parent), pivot (fraction of its own size), anchoredPosition (pivot
// offset from the anchor reference point) and sizeDelta (size beyond the anchors' span).
//
// anchoredPosition *is* Transform::localPosition x/y: move tweens and code that sets a UI object's
// local position move its rect, and the z component is left alone. The Transform's local scale
// scales the rect around its pivot and its rotation turns it (only its projection onto the canvas
// plane counts). Transform::position() of a UI object is not in canvas units; use the functions here.
//
// An object under a canvas without a RectTransform is laid out as if it had one stretched over
// its parent (anchors 0..1, zero sizeDelta, centred pivot), so plain grouping objects are harmless.
#include <array>

#include "platform/core/Component.h"
#include "platform/math/Bounds.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/ui/Affine2.h"

namespace kv {

class Canvas;
class GameObject;

// Where a rect lies: its own rect around the pivot, and the map from that space to canvas units.
struct UiLayout {
    Affine2 toCanvas;
    Rect rect;
};

class RectTransform final : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    RectTransform() { typeName_ = "RectTransform"; }

    // The object's RectTransform, added when it has none.
    static RectTransform* Ensure(GameObject* go);

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    Vector2 anchoredPosition() const;
    void SetAnchorMin(const Vector2& v) { anchorMin_ = v; }
    void SetAnchorMax(const Vector2& v) { anchorMax_ = v; }
    void SetAnchors(const Vector2& min, const Vector2& max) { anchorMin_ = min, anchorMax_ = max; }
    void SetPivot(const Vector2& v) { pivot_ = v; }
    void SetSizeDelta(const Vector2& v) { sizeDelta_ = v; }
    void SetAnchoredPosition(const Vector2& v);

    // Edges relative to the anchor corners: lower-left and upper-right.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(const Vector2& v);
    void SetOffsetMax(const Vector2& v);

    // Sets the size along one axis as it ends up with the present anchors and parent.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The rect in its own space: corner at -pivot * size, before its own scale and rotation.
    Rect rect() const { return Layout().rect; }
    // Axis-aligned bounds in canvas units (scale and rotation of it and its parents applied).
    Rect GetWorldRect() const;
    // Bottom-left, top-left, top-right, bottom-right, in canvas units.
    std::array<Vector2, 4> GetWorldCorners() const;
    UiLayout Layout() const;

    // The top-most canvas above (or on) this object; null outside any canvas.
    Canvas* canvas() const;

    // Screen pixels (top-left origin, y down) to this rect's own space; false when the object is
    // not on a screen-space canvas or is scaled to nothing.
    bool ScreenPointToLocal(const Vector2& screen, Vector2* local) const;
    bool ContainsScreenPoint(const Vector2& screen) const;
    // Bounds on the screen in pixels: x, y of the top-left corner, y down.
    Rect GetScreenRect() const;
    Vector2 ScreenCenter() const;

    // Layout of any object in a UI tree, with or without a RectTransform.
    static UiLayout LayoutOf(const Transform* t);
    // Layout of child inside a parent whose layout is known (used by tree walks).
    static UiLayout ChildLayout(const UiLayout& parent, const Transform* child);
    static Rect Bounds(const UiLayout& layout);

private:
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
};

}  // namespace kv
