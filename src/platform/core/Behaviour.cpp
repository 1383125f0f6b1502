/*
 * Hands a behaviour's timed calls and routines to the current World, passing this as the owner;
 * nothing is scheduled or stored here. World::Current() is used unchecked, so a World must be
 * current before any of these calls.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/World.h"

namespace kv {

void Behaviour::ScheduleInvoke(std::string key, std::function<void()> fn, float delay, float repeat) {
    World::Current()->ScheduleInvoke(this, std::move(key), std::move(fn), delay, repeat);
}

void Behaviour::CancelInvokeKey(const std::string& key) { World::Current()->CancelInvokes(this, &key); }

// A null key means no method was named, so the request covers the whole behaviour.
void Behaviour::CancelInvoke() { World::Current()->CancelInvokes(this, nullptr); }

bool Behaviour::IsInvokingKey(const std::string& key) const { return World::Current()->IsInvoking(this, &key); }

bool Behaviour::IsInvoking() const { return World::Current()->IsInvoking(this, nullptr); }

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
    return World::Current()->StartRoutine(this, std::move(routine));
}

void Behaviour::StopCoroutine(RoutineHandle handle) { World::Current()->StopRoutine(this, handle); }

void Behaviour::StopAllCoroutines() { World::Current()->StopRoutines(this); }

}  // namespace kv
