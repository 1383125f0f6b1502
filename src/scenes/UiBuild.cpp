#include "scenes/UiBuild.h"

#include "platform/core/GameObject.h"

namespace ui {

kv::GameObject* Canvas(const std::string& name, int sortingOrder) {
    kv::GameObject* go = kv::GameObject::Create(name);
    kv::RectTransform::Ensure(go);
    auto* c = go->AddComponent<kv::Canvas>();
    c->sortingOrder = sortingOrder;
    return go;
}

kv::GameObject* Node(kv::GameObject* parent, const std::string& name, const Place& p) {
    kv::GameObject* go = kv::GameObject::Create(name, parent ? parent->transform() : nullptr);
    kv::RectTransform* rt = kv::RectTransform::Ensure(go);
    rt->SetAnchors(p.anchorMin, p.anchorMax);
    rt->SetPivot(p.pivot);
    rt->SetSizeDelta(p.size);
    rt->SetAnchoredPosition(p.position);
    return go;
}

kv::Image* Panel(kv::GameObject* parent, const std::string& name, const Place& place, const kv::Color& color,
                 const std::string& sprite) {
    kv::GameObject* go = Node(parent, name, place);
    auto* img = go->AddComponent<kv::Image>();
    img->sprite = sprite;
    img->SetColor(color);
    if (!sprite.empty()) img->type = kv::Image::Type::Sliced;
    return img;
}

kv::Text* Label(kv::GameObject* parent, const std::string& name, const std::string& text, const Place& place,
                int fontSize, const kv::Color& color, bool bold, kv::TextAnchor alignment) {
    kv::GameObject* go = Node(parent, name, place);
    auto* t = go->AddComponent<kv::Text>();
    t->SetText(text);
    t->fontSize = fontSize;
    t->SetColor(color);
    t->bold = bold;
    t->alignment = alignment;
    t->raycastTarget = false;
    return t;
}

kv::Button* Button(kv::GameObject* parent, const std::string& name, const std::string& caption, const Place& place,
                   std::function<void()> onClick, const kv::Color& color, int fontSize) {
    kv::Image* bg = Panel(parent, name, place, color, "button_rounded");
    auto* b = bg->gameObject()->AddComponent<kv::Button>();
    if (onClick) b->onClick.AddListener(std::move(onClick));
    if (!caption.empty()) Label(bg->gameObject(), "Text", caption, Place::Fill(), fontSize, theme::kText, true);
    return b;
}

}  // namespace ui
