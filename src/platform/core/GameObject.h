#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Transform.h"

namespace kv {

class Scene;
class World;

class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    // A new object in the active scene (or under parent, in the parent's scene).
    static GameObject* Create(const std::string& name, Transform* parent = nullptr);

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(const std::string& t) const { return tag == t; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from kv::Component");
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        if constexpr (std::is_copy_constructible_v<T>) {
            c->cloner_ = [](const Component& src) -> std::unique_ptr<Component> {
                return std::make_unique<T>(static_cast<const T&>(src));
            };
        }
        c->typeName_ = typeid(T).name();
        if constexpr (std::is_base_of_v<Behaviour, T>) c->callbacks_ = OverriddenCallbacks<T>();
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyRequested()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_->children()) {
            if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->transform_->parent() ? g->transform_->parent()->gameObject() : nullptr)
            if (T* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Engine use (copies): attaches an already built component.
    void Attach(std::unique_ptr<Component> c);

    // Scene queries over the active scene and the objects kept across loads.
    static GameObject* Find(const std::string& nameOrPath);  // active objects only
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

private:
    friend class World;
    friend class Scene;
    friend class Transform;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* child : transform_->children())
            child->gameObject()->CollectInChildren<T>(out, includeInactive);
    }
    void RefreshActiveInHierarchy();

    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool dying_ = false;  // its destroy callbacks have begun: what is added to it now dies with it
    std::vector<std::unique_ptr<Component>> components_;
};

// Deep copy of a hierarchy with every component and its state; Refs into the copy are remapped to
// the copy, Refs outside stay. The copy's name gets "(Clone)"; Awake/OnEnable run after the copy
// is complete. Without a parent the copy goes to the active scene.
GameObject* Instantiate(const GameObject* original);
GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays = false);
template <class T>
T* Instantiate(const T* component, const Vector3& position, const Quaternion& rotation,
               Transform* parent = nullptr) {
    GameObject* copy = Instantiate(component->gameObject(), position, rotation, parent);
    return copy ? copy->GetComponent<T>() : nullptr;
}

// Removal at the end of the frame (or after delaySeconds of scaled time).
void Destroy(Object* object, float delaySeconds = 0.0f);
void DestroyImmediate(Object* object);
void DontDestroyOnLoad(GameObject* object);

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

// All active objects' components of one type in the active scene (and the kept objects).
template <class T>
std::vector<T*> FindObjectsOfType();
template <class T>
T* FindObjectOfType();

}  // namespace kv
