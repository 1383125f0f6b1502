/*
 * Looks up the rect and root canvas afresh on each call, so reparenting needs no cache update.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace kv {

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    return Canvas::RootOf(transform());
}

}  // namespace kv
