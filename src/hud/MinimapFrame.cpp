/*
 * Matches the frame image to the minimap camera each LateUpdate, hiding it when that camera is
 * missing or inactive.
 */
#include "hud/MinimapFrame.h"

#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "race/Levelmanager.h"

void MinimapFrame::LateUpdate() {
    if (!minimap && Levelmanager::mee) minimap = Levelmanager::mee->MiniCamera;
    auto* frame = GetComponent<kv::Image>();
    if (!frame) return;
    bool shown = minimap && minimap->isActiveAndEnabled();
    frame->SetEnabled(shown);
    if (!shown) return;
    const kv::Rect& r = minimap->rect;
    kv::RectTransform* rt = kv::RectTransform::Ensure(gameObject());
    // The viewport serves directly as anchors: x 0.7 with width 0.25 spans 0.7 to 0.95.
    rt->SetAnchors({r.x, r.y}, {r.x + r.width, r.y + r.height});
}
