#pragma once
// A widget placed by its lower-left corner and size in canvas units (anchored and pivoted at the
// lower left of its parent), as the UI drawing tests lay out their scenes.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/math/Rect.h"
#include "platform/ui/RectTransform.h"

namespace kvtest {

inline kv::GameObject* RectWidget(const std::string& name, kv::GameObject* parent, const kv::Rect& r) {
    auto* go = kv::GameObject::Create(name, parent->transform());
    auto* rt = kv::RectTransform::Ensure(go);
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({r.x, r.y});
    rt->SetSizeDelta({r.width, r.height});
    return go;
}

}  // namespace kvtest
