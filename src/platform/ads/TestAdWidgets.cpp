/*
 * Builds the objects that the test adverts are made of, from plain rects up to labels and buttons.
 * Every visible piece starts as an AddRect, which the other builders call with fixed anchors and
 * then dress with an Image, a Text or a Button. CreateAdvertCanvas gives the root they hang from.
 * The two banner functions are plain lookups that turn an advert's position and size into
 * arguments for AddRect.
 */
#include "platform/ads/TestAdWidgets.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace kv::ads {

GameObject* CreateAdvertCanvas() {
    GameObject* go = GameObject::Create("TestAdverts");
    RectTransform::Ensure(go);
    auto* canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = kAdvertCanvasSortingOrder;
    DontDestroyOnLoad(go);
    return go;
}

GameObject* AddRect(Transform* parent, const std::string& name, const Vector2& anchorMin,
                    const Vector2& anchorMax, const Vector2& pivot, const Vector2& position,
                    const Vector2& size) {
    GameObject* go = GameObject::Create(name, parent);
    RectTransform* rt = RectTransform::Ensure(go);
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return go;
}

GameObject* AddFullPanel(Transform* parent, const std::string& name, const Color& color) {
    // Anchors on opposite corners of the parent with no size of its own: the rect takes the
    // parent's size.
    GameObject* go = AddRect(parent, name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    go->AddComponent<Image>()->SetColor(color);
    return go;
}

Text* AddLabel(GameObject* parent, const std::string& name, const std::string& text, int fontSize) {
    GameObject* go = AddRect(parent->transform(), name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* label = go->AddComponent<Text>(text);
    label->fontSize = fontSize;
    label->alignment = TextAnchor::MiddleCenter;
    // The label covers its whole parent, so it must not catch the pointer meant for the button or
    // panel beneath it.
    label->raycastTarget = false;
    return label;
}

Button* AddButton(Transform* parent, const std::string& name, const std::string& label, const Vector2& anchor,
                  const Vector2& position, const Vector2& size) {
    // One value serves as both anchors and the pivot, so position is measured between matching
    // corners: with {1, 1} and a position of {-40, -40} the button's top right corner sits 40
    // units in from the parent's.
    GameObject* go = AddRect(parent, name, anchor, anchor, anchor, position, size);
    go->AddComponent<Image>()->SetColor(Color(0.95f, 0.95f, 0.95f, 1.0f));
    auto* button = go->AddComponent<Button>();
    AddLabel(go, "Label", label, 36)->SetColor(Color(0.1f, 0.1f, 0.1f, 1.0f));
    return button;
}

Vector2 BannerAnchor(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return {0.5f, 1.0f};
        case AdPosition::Bottom:
            return {0.5f, 0.0f};
        case AdPosition::TopLeft:
            return {0.0f, 1.0f};
        case AdPosition::TopRight:
            return {1.0f, 1.0f};
        case AdPosition::BottomLeft:
            return {0.0f, 0.0f};
        case AdPosition::BottomRight:
            return {1.0f, 0.0f};
        case AdPosition::Center:
            return {0.5f, 0.5f};
    }
    // Reached only by a value outside the listed positions, which then counts as Top.
    return {0.5f, 1.0f};
}

Vector2 BannerCanvasSize(AdSize size) {
    // Density-independent pixels at twice their size: a phone's density on the 1080-line canvas.
    return size == AdSize::MediumRectangle ? Vector2(600.0f, 500.0f) : Vector2(640.0f, 100.0f);
}

}  // namespace kv::ads
