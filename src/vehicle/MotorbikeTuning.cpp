#include "vehicle/MotorbikeTuning.h"

#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"

namespace {

using nlohmann::json;

// Reads a positive finite number; anything else is logged and leaves the value.
void ReadNumber(const json& j, const char* key, float& out, const std::string& where,
                bool allowZero = false) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0.0 ||
        (!allowZero && it->get<double>() == 0.0)) {
        kv::Log::Warning(where + ": \"" + key + "\" is not a usable number; keeping " + std::to_string(out));
        return;
    }
    out = it->get<float>();
}

void ReadVector(const json& j, const char* key, kv::Vector3& out, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
        !(*it)[2].is_number()) {
        kv::Log::Warning(where + ": \"" + key + "\" is not three numbers; keeping the default");
        return;
    }
    out = kv::Vector3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
}

void ReadCurve(const json& j, const char* key, kv::WheelFrictionCurve& out, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_object()) {
        kv::Log::Warning(where + ": \"" + key + "\" is not an object; keeping the default");
        return;
    }
    std::string w = where + " " + key;
    ReadNumber(*it, "extremumSlip", out.extremumSlip, w);
    ReadNumber(*it, "extremumValue", out.extremumValue, w);
    ReadNumber(*it, "asymptoteSlip", out.asymptoteSlip, w);
    ReadNumber(*it, "asymptoteValue", out.asymptoteValue, w, true);
    ReadNumber(*it, "stiffness", out.stiffness, w, true);
}

}  // namespace

std::filesystem::path MotorbikeTuning::DefaultPath() {
    return kv::Assets::Path("bikes_physics.json");
}

MotorbikeTuning MotorbikeTuning::Load(const std::filesystem::path& path) {
    MotorbikeTuning t;
    std::string where = path.string();
    std::ifstream in(path);
    if (!in) {
        kv::Log::Warning(where + " cannot be read; the bikes use the built-in tuning");
        return t;
    }
    json j = json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        kv::Log::Warning(where + " is not valid JSON; the bikes use the built-in tuning");
        return t;
    }
    ReadNumber(j, "mass", t.mass, where);
    ReadVector(j, "centerOfMass", t.centerOfMass, where);
    ReadNumber(j, "wheelRadius", t.wheelRadius, where);
    ReadNumber(j, "wheelBase", t.wheelBase, where);
    ReadNumber(j, "suspensionDistance", t.suspensionDistance, where);
    ReadNumber(j, "suspensionTarget", t.suspensionTarget, where, true);
    ReadCurve(j, "forwardFriction", t.forwardFriction, where);
    ReadCurve(j, "sidewaysFriction", t.sidewaysFriction, where);
    ReadVector(j, "hullSize", t.hullSize, where);
    ReadNumber(j, "hullBottom", t.hullBottom, where, true);
    ReadNumber(j, "slipstreamRayHeight", t.slipstreamRayHeight, where, true);
    ReadNumber(j, "topSpeed", t.topSpeed, where);
    if (t.suspensionTarget > 1.0f) {
        kv::Log::Warning(where + ": \"suspensionTarget\" is above 1; using 1");
        t.suspensionTarget = 1.0f;
    }
    return t;
}
