/*
 * Declares the node that places an object in the hierarchy. Only the local position, rotation and
 * scale are stored as the pose; world getters combine them with those of the parents, and world
 * setters come down to the local ones. The parent and child links are plain pointers kept in step
 * by SetParent, while the scenes own the objects.
 */
#pragma once
// Position, rotation and scale relative to a parent. World values are derived and cached; a change
// marks the subtree dirty and raises hasChanged (read and cleared by physics and rendering).
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace kv {

// Tells Translate and Rotate whether their argument is meant along the world's axes or the
// transform's own.
enum class Space { World, Self };

class Transform final : public Component {
public:
    Transform() { typeName_ = "Transform"; }
    Transform(const Transform& o);  // parent and children are rebuilt by the copier

    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    // Worked out from the quaternion, so angles that were set may come back as other numbers for
    // the same turn.
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }

    Vector3 forward() const { return rotation() * Vector3::forward; }
    Vector3 right() const { return rotation() * Vector3::right; }
    Vector3 up() const { return rotation() * Vector3::up; }
    void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f)); }

    void Translate(const Vector3& delta, Space space = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void Rotate(const Vector3& axis, float angleDegrees, Space space = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float angleDegrees);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up);
    void LookAt(const Transform* target, const Vector3& worldUp = Vector3::up);

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformVector(const Vector3& v) const;
    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;

    Transform* parent() const { return parent_; }
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return static_cast<int>(children_.size()); }
    // The index is not checked: it must lie between 0 and childCount() - 1.
    Transform* GetChild(int index) const { return children_[static_cast<size_t>(index)]; }
    // This is the live list. Reparenting, reordering or destroying a child changes it, so copy it
    // before doing that in a loop.
    const std::vector<Transform*>& children() const { return children_; }
    // Finds a descendant by name, or by a path "Child/Grandchild".
    Transform* Find(const std::string& path) const;
    bool IsChildOf(const Transform* ancestor) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();

    // Set by MarkDirty and not cleared in this class. A new transform starts with false, a copy
    // with true.
    bool hasChanged = false;

private:
    // World takes dead children out of children_ directly while it destroys objects.
    friend class GameObject;
    friend class World;
    void MarkDirty();
    Vector3 localPosition_ = Vector3::zero;
    Quaternion localRotation_ = Quaternion::identity;
    Vector3 localScale_ = Vector3::one;
    // Must agree with the parent's children_: a transform is listed there exactly when parent_
    // points to it.
    Transform* parent_ = nullptr;
    // The order is the sibling index.
    std::vector<Transform*> children_;
    // Mutable so that const getters can refill the cache; valid only while worldDirty_ is false.
    mutable Matrix4x4 world_;
    mutable bool worldDirty_ = true;
};

}  // namespace kv
