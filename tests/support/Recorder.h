#pragma once
// A behaviour that writes every callback it receives into a shared log, for frame-order tests.
#include <string>
#include <vector>

#include "platform/core/World.h"

namespace kvtest {

struct CallLog {
    std::vector<std::string> calls;
    void Clear() { calls.clear(); }
    std::vector<std::string> Take() {
        auto c = calls;
        calls.clear();
        return c;
    }
};

class Recorder : public kv::Behaviour {
public:
    CallLog* log = nullptr;
    std::string id = "R";
    void Say(const char* what) {
        if (log) log->calls.push_back(id + "." + what);
    }
    void Awake() override { Say("Awake"); }
    void OnEnable() override { Say("OnEnable"); }
    void Start() override { Say("Start"); }
    void Update() override { Say("Update"); }
    void FixedUpdate() override { Say("FixedUpdate"); }
    void LateUpdate() override { Say("LateUpdate"); }
    void OnDisable() override { Say("OnDisable"); }
    void OnDestroy() override { Say("OnDestroy"); }
};

// Adds a Recorder with fields set before it wakes.
inline Recorder* AddRecorder(kv::GameObject* go, CallLog& log, const std::string& id) {
    kv::World::BuildScope scope(*kv::World::Current());
    auto* r = go->AddComponent<Recorder>();
    r->log = &log;
    r->id = id;
    return r;
}

constexpr float kFrame = 1.0f / 60.0f;

}  // namespace kvtest
