#pragma once
// Base of everything that lives in a scene, and the weak handle that game code keeps to it.
//
// Every Object owns a small shared handle block. A Ref<T> holds that block, so it reads as null as
// soon as the object is gone, without the object knowing who points at it. Copies made by
// Instantiate remap Refs that point inside the copied hierarchy (see CloneContext).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kv {

class Object;

struct ObjectHandle {
    Object* ptr = nullptr;
};

class Object {
public:
    Object();
    Object(const Object& other);  // a copy is a new object with its own identity
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    int GetInstanceID() const { return instanceId_; }
    const std::shared_ptr<ObjectHandle>& Handle() const { return handle_; }
    bool IsDestroyRequested() const { return destroyRequested_; }

protected:
    friend class World;
    friend class GameObject;
    bool destroyRequested_ = false;

private:
    int instanceId_;
    std::shared_ptr<ObjectHandle> handle_;
};

class RefBase;

// Active while Instantiate copies a hierarchy: every Ref copied meanwhile is remembered and, once
// the whole copy exists, retargeted from an original object to its copy.
class CloneContext {
public:
    static CloneContext* current;
    std::unordered_map<const ObjectHandle*, Object*> map;  // original handle -> copy
    std::unordered_set<RefBase*> refs;
    void Remap();
};

class RefBase {
public:
    RefBase() = default;
    explicit RefBase(std::shared_ptr<ObjectHandle> h) : h_(std::move(h)) {}
    RefBase(const RefBase& o) : h_(o.h_) { Track(); }
    RefBase(RefBase&& o) noexcept : h_(std::move(o.h_)) { Track(); }
    RefBase& operator=(const RefBase& o) {
        h_ = o.h_;
        return *this;
    }
    RefBase& operator=(RefBase&& o) noexcept {
        h_ = std::move(o.h_);
        return *this;
    }
    ~RefBase() {
        if (CloneContext::current) CloneContext::current->refs.erase(this);
    }
    Object* raw() const { return h_ ? h_->ptr : nullptr; }
    void Retarget(const std::shared_ptr<ObjectHandle>& h) { h_ = h; }
    const ObjectHandle* handle() const { return h_.get(); }

private:
    void Track() {
        if (CloneContext::current && h_) CloneContext::current->refs.insert(this);
    }
    std::shared_ptr<ObjectHandle> h_;
};

// Weak handle: null once the object has been destroyed.
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : RefBase(p ? static_cast<const Object*>(p)->Handle() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

    T* get() const { return static_cast<T*>(raw()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator!=(std::nullptr_t) const { return get() != nullptr; }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
};

}  // namespace kv
