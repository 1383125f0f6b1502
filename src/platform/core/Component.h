#pragma once
#include <string>

#include "platform/core/Object.h"

namespace kv {

class GameObject;
class Transform;
class Component;

using ComponentCloner = std::unique_ptr<Component> (*)(const Component&);

// Something attached to a GameObject. The lifecycle hooks are shared by engine components
// (renderers, bodies, sources) and by game behaviours.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& o) : Object(o), enabled_(o.enabled_), cloner_(o.cloner_), typeName_(o.typeName_) {}
    ~Component() override = default;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;

    template <class T>
    T* GetComponent() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Active in the hierarchy and enabled: the condition for every callback.
    bool isActiveAndEnabled() const;

    // Lifecycle, called by the engine. Awake once when the object first becomes active; OnEnable and
    // OnDisable whenever the component starts or stops being active and enabled; OnDestroy once.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    const char* TypeName() const;
    ComponentCloner cloner() const { return cloner_; }

protected:
    friend class GameObject;
    friend class World;
    bool enabled_ = true;
    bool awakened_ = false;
    bool live_ = false;      // OnEnable has run and OnDisable has not
    bool deferred_ = false;  // attached inside a build scope; wakes at its end
    bool routinesStarted_ = false;  // a behaviour that has started routines: deactivation stops them
    GameObject* gameObject_ = nullptr;
    ComponentCloner cloner_ = nullptr;
    const char* typeName_ = "Component";

    void RefreshLive();
};

}  // namespace kv
