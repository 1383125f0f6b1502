#pragma once
// Base of everything a canvas draws. A graphic is drawn while it is enabled and its object is
// active; it takes pointer hits when raycastTarget is also set (the alpha does not matter: a
// transparent raycast target still blocks what lies below, as a full-screen fade should while it
// covers the screen; clear raycastTarget on overlays that must not).
#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/tween/ITweenColorTarget.h"

namespace kv {

class Canvas;
class RectTransform;

class Graphic : public Component, public ITweenColorTarget {
public:
    Graphic() { typeName_ = "Graphic"; }

    Color color() const { return color_; }
    Color GetColor() const override { return color_; }
    void SetColor(const Color& c) override { color_ = c; }
    float alpha() const { return color_.a; }
    void SetAlpha(float a) { color_.a = a; }

    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The root canvas it is drawn on; null outside any canvas.
    Canvas* canvas() const;

    // Whether a point of its own rect space (see RectTransform) takes the hit.
    virtual bool Raycast(const Vector2& localPoint, const Rect& localRect) const {
        return localRect.Contains(localPoint);
    }

private:
    Color color_ = Color::white;
};

}  // namespace kv
