/*
 * Assembles interface widgets out of a few small steps: Node creates a placed rectangle, Panel
 * puts an image on it, Label puts text on it, and the larger controls combine these and wire the
 * parts into the control's fields. Builders other than Canvas and Node return the component, so
 * callers can go on to set it up or reach its object. Canvases are made separately, and
 * ExpandToFit can be applied to one to keep its whole reference area on screen.
 */
#include "scenes/UiBuild.h"

#include "platform/core/GameObject.h"

namespace ui {

namespace {

// Re-reads the screen's shape every frame: windows are resized and phones rotate.
class CanvasExpand : public kv::Behaviour {
public:
    void Awake() override { Fit(); }
    // Runs after the frame's ordinary updates, so a resize is picked up without any event.
    void LateUpdate() override { Fit(); }

private:
    // Matches width on screens narrower than the reference and height otherwise, so the reference
    // area always fits and the spare room falls on the other axis. Against a 1920 x 1080 reference
    // (1.78), a 1024 x 768 screen (1.33) gives 0, width, and a 2400 x 1080 one (2.22) gives 1,
    // height.
    void Fit() {
        auto* canvas = GetComponent<kv::Canvas>();
        if (!canvas) return;
        const kv::Vector2 screen = kv::Canvas::ScreenSize();
        const kv::Vector2 reference = canvas->referenceResolution;
        // A height of zero would divide by zero below; the previous match is kept until the sizes
        // are usable.
        if (screen.y <= 0.0f || reference.y <= 0.0f) return;
        const bool narrower = screen.x / screen.y < reference.x / reference.y;
        canvas->matchWidthOrHeight = narrower ? 0.0f : 1.0f;
    }
};

}  // namespace

// Harmless on null and on repeated calls, as a canvas gets the component once.
void ExpandToFit(kv::GameObject* canvas) {
    if (canvas && !canvas->GetComponent<CanvasExpand>()) canvas->AddComponent<CanvasExpand>();
}

kv::GameObject* Canvas(const std::string& name, int sortingOrder) {
    kv::GameObject* go = kv::GameObject::Create(name);
    kv::RectTransform::Ensure(go);
    auto* c = go->AddComponent<kv::Canvas>();
    c->sortingOrder = sortingOrder;
    return go;
}

// A null parent puts the node at the root of the scene. The size is relative to the anchors: with
// both anchors at one point it is the plain width and height, with spread anchors it is added to
// the stretched area.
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
    // Sliced drawing stretches the middle of the sprite and keeps its corners in shape, so one
    // sprite serves panels of different sizes. Without a sprite the image keeps its default type.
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
    // Text lets taps through; otherwise a caption would catch the tap meant for the button or
    // field beneath it.
    t->raycastTarget = false;
    return t;
}

// The background image and the button share one object, with the caption as a child filling it. An
// empty caption creates no child.
kv::Button* Button(kv::GameObject* parent, const std::string& name, const std::string& caption,
                   const Place& place, std::function<void()> onClick, const kv::Color& color, int fontSize) {
    kv::Image* bg = Panel(parent, name, place, color, "button_rounded");
    auto* b = bg->gameObject()->AddComponent<kv::Button>();
    // Calling an empty std::function throws, so a button built without an action gets no listener
    // and the caller can add one later.
    if (onClick) b->onClick.AddListener(std::move(onClick));
    if (!caption.empty())
        Label(bg->gameObject(), "Text", caption, Place::Fill(), fontSize, theme::kText, true);
    return b;
}

namespace {
const kv::Color kWhite{1, 1, 1, 1};
// Shared ground colour of the slider, toggle box, dropdown and input field.
const kv::Color kFieldColor{0.13f, 0.17f, 0.30f, 0.95f};
}  // namespace

// The track is created first so that the bar, a later sibling, is drawn over it. They are
// siblings, not parent and child: hiding or moving the returned bar leaves the track where it is.
kv::Image* FilledBar(kv::GameObject* parent, const std::string& name, const Place& place,
                     const kv::Color& color, const kv::Color& track) {
    Panel(parent, name + "Track", place, track, "bar");
    kv::Image* bar = Panel(parent, name, place, color, "bar");
    // Replaces the sliced type that Panel chose for the sprite, since only a filled image obeys
    // the fill amount.
    bar->type = kv::Image::Type::Filled;
    bar->fillMethod = kv::Image::FillMethod::Horizontal;
    bar->fillOrigin = 0;
    bar->SetFillAmount(0.0f);
    bar->raycastTarget = false;
    return bar;
}

// The handle is a square 1.6 times the slider's height, so a height of 50 gives 80. That takes
// place.size.y as a real height, so placements whose size is only an offset from stretched anchors
// do not suit it.
kv::Slider* Slider(kv::GameObject* parent, const std::string& name, const Place& place, float min, float max,
                   const kv::Color& color) {
    kv::Image* back = Panel(parent, name, place, kFieldColor, "bar");
    auto* slider = back->gameObject()->AddComponent<kv::Slider>();
    kv::GameObject* fillArea = Node(back->gameObject(), "Fill Area", Place::Fill());
    kv::Image* fill = Panel(fillArea, "Fill", Place::Fill(), color, "bar");
    fill->raycastTarget = false;
    kv::GameObject* handleArea = Node(back->gameObject(), "Handle Slide Area", Place::Fill());
    kv::Image* handle =
        Panel(handleArea, "Handle", Place::Centre(0, 0, place.size.y * 1.6f, place.size.y * 1.6f), kWhite,
              "circle");
    // Fill and handle ignore taps, leaving the background, which carries the slider, to receive
    // the drag.
    handle->raycastTarget = false;
    slider->fillRect = kv::RectTransform::Ensure(fill->gameObject());
    slider->handleRect = kv::RectTransform::Ensure(handle->gameObject());
    slider->targetGraphic = handle;
    slider->SetMinValue(min);
    slider->SetMaxValue(max);
    // The range is set before the value, and the value without notice, so listeners hear only
    // later changes.
    slider->SetValueWithoutNotify(min);
    return slider;
}

kv::Toggle* Toggle(kv::GameObject* parent, const std::string& name, const std::string& caption,
                   const Place& place, const kv::Color& color) {
    kv::GameObject* root = Node(parent, name, place);
    auto* hit = root->AddComponent<kv::Image>();  // the whole row takes the tap
    // Fully transparent, yet still a raycast target, so a tap on the label or the gap works as
    // well as one on the box.
    hit->SetColor({0, 0, 0, 0});
    auto* toggle = root->AddComponent<kv::Toggle>();
    // The row's height sets the other sizes. A 500 x 60 row gets a box of 60, a check mark of 42,
    // and a label in size 30 starting at 84 and 416 wide; a row no wider than its height plus 24
    // leaves the label no room.
    const float box = place.size.y;
    kv::Image* background =
        Panel(root, "Background", Place::Anchored({0, 0.5f}, 0, 0, box, box), kFieldColor, "panel");
    kv::Image* check = Panel(background->gameObject(), "Checkmark",
                             Place::Centre(0, 0, box * 0.7f, box * 0.7f), color, "check");
    check->raycastTarget = false;
    background->raycastTarget = false;
    Label(root, "Label", caption, Place::Anchored({0, 0.5f}, box + 24, 0, place.size.x - box - 24, box),
          static_cast<int>(box * 0.5f), kWhite, true, kv::TextAnchor::MiddleLeft);
    // The check mark is what the toggle shows or hides with its state, while the box reacts to the
    // pointer.
    toggle->graphic = check;
    toggle->targetGraphic = background;
    return toggle;
}

kv::Dropdown* Dropdown(kv::GameObject* parent, const std::string& name, const Place& place,
                       const std::vector<std::string>& options, int fontSize) {
    kv::Image* back = Panel(parent, name, place, kFieldColor, "panel");
    auto* dropdown = back->gameObject()->AddComponent<kv::Dropdown>();
    dropdown->captionText = Label(back->gameObject(), "Label", "", Place::Fill(), fontSize, kWhite, true);
    Panel(back->gameObject(), "Arrow",
          Place::Anchored({1, 0.5f}, -16, 0, place.size.y * 0.5f, place.size.y * 0.5f), kWhite, "arrow_down")
        ->raycastTarget = false;
    // Rows of the opened list are as tall as the closed control, so place needs a real height here
    // too.
    dropdown->itemHeight = place.size.y;
    dropdown->AddOptions(options);
    // Chosen after the options exist, and without notice, so building the list does not look like
    // a choice by the player.
    dropdown->SetValueWithoutNotify(0);
    return dropdown;
}

// Placeholder and typed text are two labels over the same area; the field gets both, the hint
// being fainter and italic so that it is not mistaken for input.
kv::InputField* InputField(kv::GameObject* parent, const std::string& name, const Place& place,
                           const std::string& placeholder, int fontSize) {
    kv::Image* back = Panel(parent, name, place, kFieldColor, "panel");
    auto* field = back->gameObject()->AddComponent<kv::InputField>();
    kv::Text* hint = Label(back->gameObject(), "Placeholder", placeholder, Place::Fill(), fontSize,
                           {0.68f, 0.74f, 0.86f, 0.7f}, false);
    hint->italic = true;
    field->placeholder = hint;
    field->textComponent = Label(back->gameObject(), "Text", "", Place::Fill(), fontSize, kWhite, true);
    return field;
}

}  // namespace ui
