/*
 * Starts one scale tween on waking that runs between a given start size and the placed size on x
 * and y.
 */
#include "decor/ScaleObj.h"

#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"

void ScaleObj::Awake() {
    const kv::Vector3 placed = transform()->localScale();
    // placed.z fills the third component only; the tween is limited to x and y.
    kv::Tween::ScaleFrom(gameObject(), {_xx, _yy, placed.z},
                         kv::TweenArgs()
                             .Axes(kv::TweenAxes::xy)
                             .Time(_time)
                             .Delay(_delay)
                             .Ease(_easetype)
                             .Loop(_looptype)
                             .IgnoreTimeScale());
}
