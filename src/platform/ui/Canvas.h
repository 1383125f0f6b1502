#pragma once
// Root of a UI tree. A screen-space canvas covers the screen: its size in canvas units is the
// screen size divided by its scale factor, which blends the width and height ratios to the
// reference resolution (in log space, so 0.5 keeps the geometric mean). Overlay canvases are drawn
// and hit-tested by sort order, higher on top; equal orders put the later-created canvas on top.
// A world-space canvas has its RectTransform's size in its own units and is placed by its
// Transform; it is drawn but receives no pointer events (there is no camera ray here).
// A canvas under another canvas is laid out and drawn as part of the outer one.
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/ui/RectTransform.h"

namespace kv {

class Graphic;

class Canvas final : public Component {
public:
    enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    Canvas() { typeName_ = "Canvas"; }

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1920.0f, 1080.0f};
    float matchWidthOrHeight = 0.5f;   // 0 follows the width, 1 the height
    float constantScaleFactor = 1.0f;  // screen pixels per unit in ConstantPixelSize

    // Screen size in pixels of the current world's UI (kept by its EventSystem).
    static void SetScreenSize(int width, int height);
    static Vector2 ScreenSize();

    // Screen pixels per canvas unit (1 for world space).
    float scaleFactor() const;
    // Size of the root rect in canvas units.
    Vector2 size() const;
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The top-most canvas on or above t; null outside any canvas.
    static Canvas* RootOf(const Transform* t);
    UiLayout RootLayout() const;

    // Screen pixels (top-left origin, y down) to canvas units (bottom-left origin, y up) and back.
    Vector2 ScreenToCanvas(const Vector2& screen) const;
    Vector2 CanvasToScreen(const Vector2& canvasPoint) const;

    // Graphics to draw, back to front: depth first in hierarchy order, so children cover their
    // parent and later siblings cover earlier ones. Only enabled graphics of active objects; a
    // RectMask2D clips everything below it to its bounds.
    struct DrawItem {
        Graphic* graphic = nullptr;
        UiLayout layout;
        bool clipped = false;
        Rect clip;  // canvas units, meaningful when clipped
    };
    std::vector<DrawItem> BuildDrawList() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace kv
