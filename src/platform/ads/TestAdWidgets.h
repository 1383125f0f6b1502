#pragma once
// Building blocks of the simulated network's test adverts, made of the game's UI widgets on a canvas
// of their own that covers every game canvas.
#include <string>

#include "platform/ads/AdTypes.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

namespace kv {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace kv

namespace kv::ads {

inline constexpr int kAdvertCanvasSortingOrder = 30000;  // above every game canvas

// "TestAdverts": a screen-space canvas kept across scene loads, in the current world.
GameObject* CreateAdvertCanvas();

// A rect placed by anchors and pivot; size in canvas units (1920 x 1080 reference).
GameObject* AddRect(Transform* parent, const std::string& name, const Vector2& anchorMin,
                    const Vector2& anchorMax, const Vector2& pivot, const Vector2& position,
                    const Vector2& size);
// A rect stretched over its parent, drawn in one colour.
GameObject* AddFullPanel(Transform* parent, const std::string& name, const Color& color);
Text* AddLabel(GameObject* parent, const std::string& name, const std::string& text, int fontSize);
Button* AddButton(Transform* parent, const std::string& name, const std::string& label, const Vector2& anchor,
                  const Vector2& position, const Vector2& size);

// Where a banner sits: the anchor (and pivot) of its position, and its size in canvas units.
Vector2 BannerAnchor(AdPosition position);
Vector2 BannerCanvasSize(AdSize size);

}  // namespace kv::ads
