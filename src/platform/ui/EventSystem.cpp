/*
 * Turns raw pointer positions and typed text into calls on widget handlers. A press is hit-tested
 * through the canvases' draw lists, resolved upwards to handler objects and remembered per pointer
 * id, so that later moves and the release reach the same objects. An open drop-down takes presses
 * before any hit test. Automation calls use the same pointer path when the target can be reached,
 * and otherwise call its handlers directly. Handlers can re-enter this class or unload the scene,
 * so state is copied, erased or looked up again around the calls.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <utility>

#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace kv {

namespace {

// The cast goes sideways from Component to a handler interface, so it depends on the object's real
// type. Disabled handlers do not count, which lets an event pass on to a parent.
template <class I>
bool HasHandler(const GameObject* go) {
    for (const auto& c : go->components())
        if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) return true;
    return false;
}

// The first object from go upwards with a live handler of I.
template <class I>
GameObject* HandlerObject(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (HasHandler<I>(t->gameObject())) return t->gameObject();
    return nullptr;
}

// Calls f on every live handler of I on go. Handlers are gathered first, so one that disables
// another keeps it from being called.
template <class I, class F>
void Execute(GameObject* go, F&& f) {
    if (!go) return;
    std::vector<std::pair<Ref<Component>, I*>> handlers;
    for (const auto& c : go->components())
        if (auto* h = dynamic_cast<I*>(c.get()); h && c->isActiveAndEnabled())
            handlers.emplace_back(c.get(), h);
    // Each handler is tested again just before its call, because an earlier one may have disabled
    // or destroyed it.
    for (auto& [ref, h] : handlers)
        if (ref && ref->isActiveAndEnabled()) f(h);
}

// What a press on go ends up at: its down handler, or failing that its click handler.
GameObject* PressTarget(GameObject* go) {
    // Follows the same preference as PointerDown, so automation can predict which object a real
    // press would end at.
    if (GameObject* down = HandlerObject<IPointerDownHandler>(go)) return down;
    return HandlerObject<IPointerClickHandler>(go);
}

}  // namespace

EventSystem* EventSystem::Ensure(World& world) {
    if (EventSystem* es = world.GetSubsystem<EventSystem>()) return es;
    return world.AddSubsystem<EventSystem>();
}

EventSystem* EventSystem::Current() {
    World* w = World::Current();
    return w ? w->GetSubsystem<EventSystem>() : nullptr;
}

void EventSystem::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Warning("UI: ignoring screen size ", width, "x", height);
        return;
    }
    screenSize_ = {static_cast<float>(width), static_cast<float>(height)};
}

// ---- canvases and hits ----

void EventSystem::RegisterCanvas(Canvas* canvas) {
    // Registering twice must not list a canvas twice, or its graphics would be hit twice.
    for (const auto& c : canvases_)
        if (c.get() == canvas) return;
    canvases_.emplace_back(canvas);
}

void EventSystem::UnregisterCanvas(Canvas* canvas) {
    // Entries whose canvas is already gone are dropped in the same pass.
    canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(),
                                   [canvas](const Ref<Canvas>& c) { return !c || c.get() == canvas; }),
                    canvases_.end());
}

std::vector<Canvas*> EventSystem::CanvasesInDrawOrder() const {
    std::vector<Canvas*> out;
    for (const auto& r : canvases_) {
        Canvas* c = r.get();
        // Nested canvases are skipped because their root's draw list already contains their
        // graphics.
        if (c && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        // The id breaks ties, so the order does not depend on when a canvas was registered or
        // re-enabled.
        return a->GetInstanceID() < b->GetInstanceID();
    });
    return out;
}

std::vector<Graphic*> EventSystem::RaycastAll(const Vector2& screen) const {
    std::vector<Graphic*> hits;
    std::vector<Canvas*> canvases = CanvasesInDrawOrder();
    // Both loops run backwards over back-to-front lists, which puts the topmost hit first.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* canvas = *it;
        if (canvas->renderMode != Canvas::RenderMode::ScreenSpaceOverlay) continue;
        // Converted once per canvas, since each has its own scale factor. Clip rects are in these
        // units too.
        Vector2 p = canvas->ScreenToCanvas(screen);
        std::vector<Canvas::DrawItem> items = canvas->BuildDrawList();
        for (auto item = items.rbegin(); item != items.rend(); ++item) {
            Affine2 inv;
            if (!item->graphic->raycastTarget || (item->clipped && !item->clip.Contains(p))) continue;
            // A transform that cannot be inverted, such as one scaled to zero, has no local point
            // to test, so its graphic is skipped.
            if (!item->layout.toCanvas.Inverse(inv)) continue;
            if (item->graphic->Raycast(inv.MultiplyPoint(p), item->layout.rect))
                hits.push_back(item->graphic);
        }
    }
    return hits;
}

Graphic* EventSystem::Raycast(const Vector2& screen) const {
    std::vector<Graphic*> hits = RaycastAll(screen);
    return hits.empty() ? nullptr : hits.front();
}

GameObject* EventSystem::HitObject(const Vector2& screen) const {
    Graphic* g = Raycast(screen);
    return g ? g->gameObject() : nullptr;
}

// ---- pointers ----

PointerEventData EventSystem::MakeEvent(int id, const PointerState& s, GameObject* current) const {
    PointerEventData e;
    e.pointerId = id;
    e.position = s.position;
    e.pressPosition = s.pressPosition;
    e.pointerPress = s.press.get();
    e.pointerDrag = s.drag.get();
    e.pointerCurrentRaycast = current;
    e.dragging = s.dragging;
    return e;
}

GameObject* EventSystem::PressedObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second.press.get();
}

void EventSystem::PointerDown(int id, const Vector2& screen) {
    // A second down without an up first ends the old press at its last position, so its handlers
    // still get their release.
    if (auto it = pointers_.find(id); it != pointers_.end()) PointerUp(id, it->second.position);
    PointerState s;
    s.position = s.pressPosition = screen;
    // With a list open, the press neither hits widgets nor changes the selection. It is stored
    // with popupPress set, so the matching move and up stay away from widgets as well.
    if (popup()) {
        PopupDown(s);
        pointers_[id] = s;
        return;
    }
    GameObject* hit = HitObject(screen);
    // Selection changes before the down handlers run, so an input field losing focus has fired
    // onEndEdit by the time a button reacts.
    UpdateSelection(hit);
    PointerEventData e = MakeEvent(id, s, hit);
    GameObject* press = HandlerObject<IPointerDownHandler>(hit);
    if (press) {
        // The event was built while s.press was still null, so the target is filled in here.
        e.pointerPress = press;
        Execute<IPointerDownHandler>(press, [&](IPointerDownHandler* h) { h->OnPointerDown(e); });
    } else {
        press = HandlerObject<IPointerClickHandler>(hit);
    }
    s.press = press;
    s.eligibleForClick = true;
    // Looked up separately from the press: a button inside a scroll view gives the button as press
    // and the view as drag.
    GameObject* drag = HandlerObject<IDragHandler>(hit);
    s.drag = drag;
    if (drag) {
        // Starts false and is or-ed over the handlers, so one handler that wants the threshold is
        // enough to apply it.
        s.useDragThreshold = false;
        Execute<IDragHandler>(drag, [&](IDragHandler* h) { s.useDragThreshold |= h->UsesDragThreshold(); });
    }
    pointers_[id] = s;
}

void EventSystem::PointerMove(int id, const Vector2& screen) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    // Works on a copy because a handler may change pointers_ and leave the iterator invalid. The
    // entry is looked up again at the end and written only if it still exists.
    PointerState s = it->second;
    Vector2 delta = screen - s.position;
    s.position = screen;
    if (s.popupPress || !s.drag || (delta.x == 0.0f && delta.y == 0.0f)) {
        it->second = s;
        return;
    }
    GameObject* hit = HitObject(screen);
    PointerEventData e = MakeEvent(id, s, hit);
    e.delta = delta;
    // Measured from the press point, not the last position, so slow movement adds up. With a
    // threshold of 10, a press at (100, 100) moved to (106, 108) is exactly 10 away and starts the
    // drag.
    if (!s.dragging && (!s.useDragThreshold || (screen - s.pressPosition).magnitude() >= dragThreshold)) {
        s.dragging = e.dragging = true;
        Execute<IBeginDragHandler>(s.drag.get(), [&](IBeginDragHandler* h) { h->OnBeginDrag(e); });
    }
    if (s.dragging) {
        // When press and drag are the same object, as on a slider, the press is kept and its up
        // comes with the real release.
        if (s.press && s.press.get() != s.drag.get()) {
            // The drag belongs to something else (a scroll view under a button): no click.
            Execute<IPointerUpHandler>(s.press.get(), [&](IPointerUpHandler* h) { h->OnPointerUp(e); });
            s.press = nullptr;
            s.eligibleForClick = false;
            e.pointerPress = nullptr;
        }
        Execute<IDragHandler>(s.drag.get(), [&](IDragHandler* h) { h->OnDrag(e); });
    }
    if (auto again = pointers_.find(id); again != pointers_.end()) again->second = s;
}

void EventSystem::PointerUp(int id, const Vector2& screen) {
    if (!pointers_.count(id)) return;
    PointerMove(id, screen);
    // The move may have run drag handlers that removed this pointer, so it has to be found again.
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    PointerState s = it->second;
    // Erased before the events go out, so a handler sees the pointer as up and cannot release it a
    // second time.
    pointers_.erase(it);
    if (s.popupPress) {
        PopupUp(s);
        return;
    }
    GameObject* hit = HitObject(screen);
    PointerEventData e = MakeEvent(id, s, hit);
    GameObject* press = s.press.get();
    if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler* h) { h->OnPointerUp(e); });
    // Compares handler objects rather than the graphics hit: pressing a button's label and
    // releasing on its background both resolve to the button and still click.
    if (press && s.eligibleForClick && HandlerObject<IPointerClickHandler>(hit) == press)
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler* h) { h->OnPointerClick(e); });
    if (s.dragging && s.drag)
        Execute<IEndDragHandler>(s.drag.get(), [&](IEndDragHandler* h) { h->OnEndDrag(e); });
}

// ---- the open drop-down list ----

void EventSystem::PopupDown(PointerState& s) {
    Dropdown* dd = popup();
    s.popupPress = true;
    RectTransform* rt = dd->GetComponent<RectTransform>();
    Canvas* canvas = rt ? rt->canvas() : nullptr;
    // Stays -1 when the drop-down is on no canvas, which counts as a press outside the list.
    s.popupOption = canvas ? dd->OptionAt(canvas->ScreenToCanvas(s.position)) : -1;
    if (s.popupOption < 0) dd->Hide();  // a press outside the list only closes it
}

void EventSystem::PopupUp(const PointerState& s) {
    Dropdown* dd = popup();
    if (!dd || s.popupOption < 0) return;
    RectTransform* rt = dd->GetComponent<RectTransform>();
    Canvas* canvas = rt ? rt->canvas() : nullptr;
    // The release must land on the row that was pressed. Sliding to another row selects nothing
    // and leaves the list open.
    if (!canvas || dd->OptionAt(canvas->ScreenToCanvas(s.position)) != s.popupOption) return;
    // Closed before the value is set, so onValueChanged listeners find the list gone and may open
    // another one.
    dd->Hide();
    dd->SetValue(s.popupOption);
}

void EventSystem::OpenPopup(Dropdown* dropdown) {
    // Hiding the old list clears popup_ through ClosePopup, so this must come before the new one
    // is stored.
    if (Dropdown* old = popup(); old && old != dropdown) old->Hide();
    popup_ = dropdown;
}

void EventSystem::ClosePopup(Dropdown* dropdown) {
    // The comparison keeps a late Hide of an earlier drop-down from closing the one that replaced
    // it.
    if (popup_.get() == dropdown) popup_ = nullptr;
}

Dropdown* EventSystem::popup() const {
    Dropdown* dd = popup_.get();
    // A drop-down that was collapsed or disabled counts as no popup, even while popup_ still
    // refers to it.
    return dd && dd->isExpanded() && dd->isActiveAndEnabled() ? dd : nullptr;
}

// ---- selection and keyboard ----

void EventSystem::UpdateSelection(GameObject* hit) {
    GameObject* next = HandlerObject<Selectable>(hit);
    bool selectable = false;
    if (next)
        for (Selectable* s : next->GetComponents<Selectable>()) selectable |= s->IsInteractable();
    // Pressing empty space or a Selectable that is not interactable clears the selection.
    SetSelected(selectable ? next : nullptr);
}

void EventSystem::SetSelected(GameObject* go) {
    GameObject* old = selected_.get();
    if (old == go) return;
    // Stored before the callbacks: InputField selects itself when activated, and that nested call
    // must find the object already selected and return.
    selected_ = go;
    if (old)
        for (Selectable* s : old->GetComponents<Selectable>()) s->OnDeselect();
    // An OnDeselect listener may have selected something else; that newer choice stands and go
    // hears nothing.
    if (go && selected_.get() == go)
        for (Selectable* s : go->GetComponents<Selectable>())
            if (s->IsInteractable()) s->OnSelect();
}

namespace {
InputField* Focused(GameObject* go) {
    InputField* f = go ? go->GetComponent<InputField>() : nullptr;
    // Being selected is not enough, since a field can lose focus on its own and must then ignore
    // keys.
    return f && f->isFocused() && f->isActiveAndEnabled() ? f : nullptr;
}
}  // namespace

void EventSystem::TypeText(const std::string& utf8) {
    if (InputField* f = Focused(selected())) f->AppendText(utf8);
}

void EventSystem::Backspace() {
    if (InputField* f = Focused(selected())) f->Backspace();
}

void EventSystem::Submit() {
    if (InputField* f = Focused(selected())) f->Submit();
}

// ---- automation ----

bool EventSystem::PointerReaches(GameObject* go, GameObject* target, Vector2* screen) const {
    Canvas* canvas = Canvas::RootOf(go->transform());
    if (!canvas || !canvas->isActiveAndEnabled() ||
        canvas->renderMode != Canvas::RenderMode::ScreenSpaceOverlay)
        return false;
    Rect bounds = RectTransform::Bounds(RectTransform::LayoutOf(go->transform()));
    *screen = canvas->CanvasToScreen(bounds.center());
    // The position is written even if the hit test then fails, so direct events still carry the
    // object's centre.
    GameObject* hit = HitObject(*screen);
    return hit && PressTarget(hit) == target;
}

// Nothing is stored in pointers_, so IsPointerDown stays false for this id and moves cannot turn
// it into a drag.
void EventSystem::DirectDown(GameObject* target, int id, const Vector2& screen) {
    UpdateSelection(target);
    PointerState s;
    s.position = s.pressPosition = screen;
    s.press = target;
    PointerEventData e = MakeEvent(id, s, target);
    Execute<IPointerDownHandler>(target, [&](IPointerDownHandler* h) { h->OnPointerDown(e); });
}

void EventSystem::DirectUp(GameObject* target, int id, const Vector2& screen) {
    PointerState s;
    s.position = s.pressPosition = screen;
    s.press = target;
    PointerEventData e = MakeEvent(id, s, target);
    Execute<IPointerUpHandler>(target, [&](IPointerUpHandler* h) { h->OnPointerUp(e); });
    Execute<IPointerClickHandler>(target, [&](IPointerClickHandler* h) { h->OnPointerClick(e); });
}

EventSystem::Delivery EventSystem::Click(GameObject* go) {
    if (!go || !go->activeInHierarchy()) return Delivery::None;
    GameObject* target = PressTarget(go);
    if (!target) return Delivery::None;
    // The open drop-down itself is exempt: its centre lies outside its list, so the pointer press
    // below closes it, as a second click by hand would.
    if (Dropdown* dd = popup(); dd && dd->gameObject() != go) dd->Hide();
    Vector2 screen;
    int id = NextAutomationId();
    if (PointerReaches(go, target, &screen)) {
        PointerDown(id, screen);
        PointerUp(id, screen);
        return Delivery::Pointer;
    }
    DirectDown(target, id, screen);
    DirectUp(target, id, screen);
    return Delivery::Direct;
}

EventSystem::Delivery EventSystem::Press(GameObject* go) {
    if (!go || !go->activeInHierarchy()) return Delivery::None;
    // Pressing an object that is already held sends no second down and reports how the first was
    // delivered.
    for (const Held& h : held_)
        if (h.object.get() == go) return h.viaPointer ? Delivery::Pointer : Delivery::Direct;
    GameObject* target = PressTarget(go);
    if (!target) return Delivery::None;
    // Closed whatever the target, because an open list would swallow the PointerDown below.
    if (Dropdown* dd = popup()) dd->Hide();
    Held h;
    h.object = go;
    h.target = target;
    h.pointerId = NextAutomationId();
    h.viaPointer = PointerReaches(go, target, &h.position);
    if (h.viaPointer)
        PointerDown(h.pointerId, h.position);
    else
        DirectDown(target, h.pointerId, h.position);
    held_.push_back(h);
    return h.viaPointer ? Delivery::Pointer : Delivery::Direct;
}

EventSystem::Delivery EventSystem::Release(GameObject* go) {
    auto it = std::find_if(held_.begin(), held_.end(), [go](const Held& h) { return h.object.get() == go; });
    // The null test matters because an entry whose object was destroyed would match a null go.
    if (!go || it == held_.end()) return Delivery::None;
    Held h = *it;
    // Removed before the events, so a handler may press the same object again.
    held_.erase(it);
    if (h.viaPointer) {
        PointerUp(h.pointerId, h.position);
        return Delivery::Pointer;
    }
    if (GameObject* target = h.target.get()) DirectUp(target, h.pointerId, h.position);
    return Delivery::Direct;
}

void EventSystem::OnSceneUnloading(Scene&) {
    // Pending presses are dropped without up, click or deselect calls, because their objects are
    // going away. canvases_ is left alone.
    pointers_.clear();
    held_.clear();
    selected_ = nullptr;
    popup_ = nullptr;
}

}  // namespace kv
