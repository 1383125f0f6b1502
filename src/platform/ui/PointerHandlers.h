#pragma once
// Pointer events and the small interfaces a component implements to receive them. The event
// system finds the receiver by walking up from the graphic under the pointer to the first object
// with an active, enabled component implementing the interface, and calls every such component
// of that object. Game behaviours (the on-screen pedals) implement these next to kv::Behaviour.
#include "platform/math/Vector2.h"

namespace kv {

class GameObject;

struct PointerEventData {
    int pointerId = 0;
    Vector2 position;                             // screen pixels from the top-left, y down
    Vector2 delta;                                // screen pixels since the previous event of this pointer
    Vector2 pressPosition;                        // where the pointer went down
    GameObject* pointerPress = nullptr;           // receiver of down/up, if any
    GameObject* pointerDrag = nullptr;            // receiver of the drag events, if any
    GameObject* pointerCurrentRaycast = nullptr;  // object of the graphic under the pointer now
    bool dragging = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};

// Sent to the object that got the down, wherever the pointer is released.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};

// Sent when the pointer is released over the object that got the down, without a drag between.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
    // A drag normally starts once the pointer has moved past the event system's threshold; a
    // slider follows the pointer from the first pixel.
    virtual bool UsesDragThreshold() const { return true; }
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

}  // namespace kv
