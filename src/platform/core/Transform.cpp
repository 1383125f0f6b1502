/*
 * Keeps a tree of local poses and turns them into world poses on demand. Setters change local
 * values and mark the subtree, and a getter rebuilds a stale matrix from the parent chain when it
 * is next read. World setters first convert their argument into the parent's space, then use the
 * local setters. SetParent relinks both sides of the tree and then tells the World and the
 * GameObject, because scene and active state depend on the parent.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace kv {

// The links and the cached matrix keep their defaults, so a copy begins as a detached root whose
// matrix is built on first read.
Transform::Transform(const Transform& o)
    : Component(o),
      hasChanged(true),
      localPosition_(o.localPosition_),
      localRotation_(o.localRotation_),
      localScale_(o.localScale_) {}

// Visits children that are dirty already, since their hasChanged may have been cleared while the
// matrix stayed stale. The cost grows with the size of the subtree.
void Transform::MarkDirty() {
    hasChanged = true;
    worldDirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation_ = q.normalized();
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkDirty();
}

// Reading a child cleans its ancestors first. The result refers to the cache, so its contents
// change when the matrix is rebuilt after a later move.
const Matrix4x4& Transform::localToWorldMatrix() const {
    if (worldDirty_) {
        Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        worldDirty_ = false;
    }
    return world_;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

// Needs only the parent's matrix. Under an unrotated parent at (10,0,0) with scale 2, local
// (1,0,0) gives (12,0,0).
Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    return parent_->localToWorldMatrix().MultiplyPoint3x4(localPosition_);
}

// Built from quaternions up the chain and not taken from the matrix, where scale is mixed in.
Quaternion Transform::rotation() const {
    return parent_ ? (parent_->rotation() * localRotation_).normalized() : localRotation_;
}

// Multiplies axis by axis and ignores rotation, so it is only approximate when a turned child sits
// under an unevenly scaled parent.
Vector3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    Vector3 p = parent_->lossyScale();
    return Vector3(p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z);
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quaternion& q) {
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

// Self turns delta by the world rotation but does not scale it, so a delta of length 1 moves one
// world unit even under a scaled parent.
void Transform::Translate(const Vector3& delta, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space space) {
    Quaternion r = Quaternion::Euler(eulerDegrees);
    // The side of the product picks the axes: r on the right turns about the transform's own axes,
    // r on the left about the world's.
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * rotation());
}

void Transform::Rotate(const Vector3& axis, float angleDegrees, Space space) {
    Quaternion r = Quaternion::AngleAxis(angleDegrees, axis);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angleDegrees) {
    Quaternion r = Quaternion::AngleAxis(angleDegrees, axis);
    // Taken before the move, as SetPosition changes position(). Turning (1,0,0) by 180 degrees
    // about the y axis through the origin gives (-1,0,0).
    Vector3 offset = position() - point;
    SetPosition(point + r * offset);
    SetRotation(r * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    Vector3 dir = worldPosition - position();
    // The limit is on the squared length, so targets closer than 1e-6 leave the rotation alone;
    // they give no usable direction.
    if (dir.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::LookAt(const Transform* target, const Vector3& worldUp) {
    if (target) LookAt(target->position(), worldUp);
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return worldToLocalMatrix().MultiplyPoint3x4(p);
}
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
Vector3 Transform::TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }
Vector3 Transform::InverseTransformVector(const Vector3& v) const { return worldToLocalMatrix().MultiplyVector(v); }

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_ || newParent == this) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    if (newParent && !newParent->Handle()->ptr) return;   // destroyed: its memory is about to go
    // The world pose has to be read while the old parent is still linked.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(wp);
            localRotation_ = (Quaternion::Inverse(parent_->rotation()) * wr).normalized();
            Vector3 ps = parent_->lossyScale();
            // World scale 6 under a parent scale of 2 gives local 3. An axis the parent scales to
            // 0 cannot be undone and gets 0 instead of a division by zero.
            localScale_ = Vector3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    // Needed even when the local values stay the same, because the matrix now hangs on another
    // parent.
    MarkDirty();
    if (!gameObject_) return;
    if (World* w = World::Current()) w->OnReparented(gameObject_);  // a child lives in its root's scene
    gameObject_->RefreshActiveInHierarchy();
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// Matches the first part against direct children only, inactive ones included. If two children are
// called "A" and the first has no "B", "A/B" goes on to the second.
Transform* Transform::Find(const std::string& path) const {
    size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->gameObject_ && c->gameObject_->name == head && !c->IsDestroyRequested()) {
            if (slash == std::string::npos) return c;
            if (Transform* t = c->Find(path.substr(slash + 1))) return t;
        }
    }
    return nullptr;
}

// A transform counts as a child of itself; a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // Clamped after the removal: with three siblings, index 99 becomes 2, the last place. Order
    // does not affect world values, so nothing is marked dirty.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

// The huge index is cut down to the end of the list by the clamp.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

}  // namespace kv
