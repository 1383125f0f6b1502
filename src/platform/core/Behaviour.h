#pragma once
// Game behaviours: the per-frame, physics-step and contact callbacks, timed calls and routines.
#include <cstring>
#include <functional>
#include <string>
#include <typeinfo>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace kv {

class Collider;
struct Collision;

class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& o) : Component(o), callbacks_(o.callbacks_) {}

    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerStay(Collider* other) {}
    virtual void OnTriggerExit(Collider* other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionStay(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}

    // Timed calls on the scaled game clock. The method is named by pointer so that the caller and
    // the callee are checked by the compiler.
    template <class T>
    void Invoke(void (T::*method)(), float delaySeconds) {
        ScheduleInvoke(MakeKey(method), BindMethod(method), delaySeconds, -1.0f);
    }
    template <class T>
    void InvokeRepeating(void (T::*method)(), float delaySeconds, float repeatSeconds) {
        ScheduleInvoke(MakeKey(method), BindMethod(method), delaySeconds, repeatSeconds);
    }
    template <class T>
    void CancelInvoke(void (T::*method)()) {
        CancelInvokeKey(MakeKey(method));
    }
    void CancelInvoke();
    template <class T>
    bool IsInvoking(void (T::*method)()) const {
        return IsInvokingKey(MakeKey(method));
    }
    bool IsInvoking() const;

    // Routines: run until their first wait now, then resume from the scheduler. They stop when
    // this object is deactivated or destroyed.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    enum Callback : unsigned {
        kUpdate = 1,
        kFixedUpdate = 2,
        kLateUpdate = 4,
        kStart = 8,
    };
    unsigned callbacks() const { return callbacks_; }

protected:
    friend class GameObject;
    friend class World;
    unsigned callbacks_ = kUpdate | kFixedUpdate | kLateUpdate | kStart;
    bool started_ = false;
    bool startQueued_ = false;

private:
    template <class T>
    static std::string MakeKey(void (T::*method)()) {
        std::string key(typeid(T).name());
        key.push_back('#');
        key.append(reinterpret_cast<const char*>(&method), sizeof(method));
        return key;
    }
    template <class T>
    std::function<void()> BindMethod(void (T::*method)()) {
        T* self = static_cast<T*>(this);
        return [self, method]() { (self->*method)(); };
    }
    void ScheduleInvoke(std::string key, std::function<void()> fn, float delay, float repeat);
    void CancelInvokeKey(const std::string& key);
    bool IsInvokingKey(const std::string& key) const;
};

// Which of the frame callbacks a behaviour type overrides, so the loop only visits those.
template <class T>
constexpr unsigned OverriddenCallbacks() {
    unsigned mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) mask |= Behaviour::kUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>)
        mask |= Behaviour::kFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>)
        mask |= Behaviour::kLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Start), void (Behaviour::*)()>) mask |= Behaviour::kStart;
    return mask;
}

}  // namespace kv
