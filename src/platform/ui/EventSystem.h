#pragma once
// The UI side of a world: the screen size, the live canvases, pointer hit testing and the pointer,
// selection and keyboard routing for widgets. One per world (Ensure adds it on first use); the
// input module feeds it pointers and typed text, automation clicks through it.
//
// Hit testing goes over the live screen-space root canvases from the top (highest sort order) and,
// inside a canvas, from the last graphic drawn back to the first; the first raycast target that
// contains the point (and lies inside its RectMask2D clips) is hit. Events then go to the first
// object, from the hit object upwards, with an active, enabled handler for them.
//
// Per pointer: down presses the handler under it (and selects the Selectable under it, dropping
// the old selection); moving past dragThreshold pixels starts a drag on the drag handler under the
// press (a slider drags at once), which cancels the press of another object (no click then); up
// is sent to the pressed object wherever the pointer is, and a click follows when the pointer is
// released over the same object without a drag in between. Pointers are independent, so two
// fingers hold two buttons at once.
#include <map>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/math/Vector2.h"
#include "platform/ui/PointerHandlers.h"

namespace kv {

class Canvas;
class Dropdown;
class Graphic;

class EventSystem final : public Subsystem {
public:
    static constexpr Vector2 kDefaultScreenSize{1920.0f, 1080.0f};
    // Ids at and above this are given to automation presses.
    static constexpr int kAutomationPointerBase = 1 << 20;

    static EventSystem* Ensure(World& world);
    static EventSystem* Current();  // of the current world; null before any UI exists

    void SetScreenSize(int width, int height);
    Vector2 screenSize() const { return screenSize_; }

    void RegisterCanvas(Canvas* canvas);
    void UnregisterCanvas(Canvas* canvas);
    // Live root canvases, back to front (overlay and world space alike).
    std::vector<Canvas*> CanvasesInDrawOrder() const;

    // Screen pixels, top-left origin, y down.
    Graphic* Raycast(const Vector2& screen) const;
    std::vector<Graphic*> RaycastAll(const Vector2& screen) const;  // top first
    bool IsPointerOverUi(const Vector2& screen) const { return Raycast(screen) != nullptr; }

    void PointerDown(int pointerId, const Vector2& screen);
    void PointerMove(int pointerId, const Vector2& screen);
    // Moves to screen first, so a drag ends where the pointer was lifted.
    void PointerUp(int pointerId, const Vector2& screen);
    bool IsPointerDown(int pointerId) const { return pointers_.count(pointerId) != 0; }
    GameObject* PressedObject(int pointerId) const;
    float dragThreshold = 10.0f;  // screen pixels

    GameObject* selected() const { return selected_.get(); }
    // Deselects the old object and selects the new one (their Selectables hear of it).
    void SetSelected(GameObject* go);
    // Keyboard input for the focused input field.
    void TypeText(const std::string& utf8);
    void Backspace();
    void Submit();

    // The open drop-down list, which takes the next press.
    void OpenPopup(Dropdown* dropdown);
    void ClosePopup(Dropdown* dropdown);
    Dropdown* popup() const;

    // Automation. Each acts through a real pointer at the object's centre when a press there
    // would reach the object's handler; otherwise (covered, off-screen, on no canvas) it delivers
    // the same events to the object's handler directly. None: nothing on or above the object
    // takes pointer presses, or it is inactive. An open drop-down list is closed first.
    enum class Delivery { None, Pointer, Direct };
    Delivery Click(GameObject* go);    // down, up and click
    Delivery Press(GameObject* go);    // down, held until Release
    Delivery Release(GameObject* go);  // up, and the click a release over the object makes

    void OnSceneUnloading(Scene& scene) override;

private:
    struct PointerState {
        Vector2 position;
        Vector2 pressPosition;
        Ref<GameObject> press;
        Ref<GameObject> drag;
        bool eligibleForClick = false;
        bool dragging = false;
        bool useDragThreshold = true;
        bool popupPress = false;  // this press belongs to the open drop-down list
        int popupOption = -1;
    };
    struct Held {
        Ref<GameObject> object;
        Ref<GameObject> target;
        int pointerId = 0;
        bool viaPointer = false;
        Vector2 position;
    };

    GameObject* HitObject(const Vector2& screen) const;
    PointerEventData MakeEvent(int id, const PointerState& s, GameObject* current) const;
    void UpdateSelection(GameObject* hit);
    void PopupDown(PointerState& s);
    void PopupUp(const PointerState& s);
    bool PointerReaches(GameObject* go, GameObject* target, Vector2* screen) const;
    void DirectDown(GameObject* target, int id, const Vector2& screen);
    void DirectUp(GameObject* target, int id, const Vector2& screen);
    int NextAutomationId() { return nextAutomationId_++; }

    Vector2 screenSize_ = kDefaultScreenSize;
    std::vector<Ref<Canvas>> canvases_;
    std::map<int, PointerState> pointers_;
    std::vector<Held> held_;
    Ref<GameObject> selected_;
    Ref<Dropdown> popup_;
    int nextAutomationId_ = kAutomationPointerBase;
};

}  // namespace kv
