/*
 * Reads a bike's tuning from JSON and accepts it only as a whole. Load parses the file, then
 * chains TuningFile's checks with &&, so the first failure ends the reading and its sentence is
 * the one the caller gets. Values collect in a local MotorbikeTuning that is copied out only after
 * the last check passes. LoadOrDefault relies on this: after a failure its own object still holds
 * the built-in values.
 */
#include "vehicle/MotorbikeTuning.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"

namespace {

using nlohmann::json;

// One physical value of the file and its range.
struct Range {
    // Serves both as the name looked up in the JSON and as the name quoted in the error sentence.
    const char* key;
    float lo, hi;
    const char* unit;
};

// Ranges wide enough for any bike the game could want, narrow enough that the physics stays sound
// (a mass of 1e-40 kg would reach 200,000 mph; 1e300 overflows to infinity).
constexpr Range kMass{"mass", 50.0f, 5000.0f, "kg"};
// One range for each of x, y and z, all under the same key; the vector Read looks the array up by
// the first one's key.
constexpr Range kCentre[3] = {{"centerOfMass", -1.0f, 1.0f, "m"},
                              {"centerOfMass", 0.0f, 2.0f, "m"},
                              {"centerOfMass", -2.0f, 2.0f, "m"}};
constexpr Range kWheelRadius{"wheelRadius", 0.1f, 1.0f, "m"};
constexpr Range kWheelBase{"wheelBase", 0.5f, 4.0f, "m"};
constexpr Range kTravel{"suspensionDistance", 0.02f, 1.0f, "m"};
constexpr Range kTarget{"suspensionTarget", 0.0f, 1.0f, ""};
constexpr Range kHull[3] = {
    {"hullSize", 0.1f, 3.0f, "m"}, {"hullSize", 0.1f, 3.0f, "m"}, {"hullSize", 0.3f, 6.0f, "m"}};
constexpr Range kHullBottom{"hullBottom", 0.0f, 2.0f, "m"};
constexpr Range kSlipstreamHeight{"slipstreamRayHeight", 0.0f, 5.0f, "m"};
constexpr Range kTopSpeed{"defaultTopSpeed", 10.0f, 400.0f, "in the bike's speed unit"};
constexpr Range kExtremumSlip{"extremumSlip", 0.01f, 5.0f, ""};
constexpr Range kExtremumValue{"extremumValue", 0.05f, 5.0f, ""};
// This range alone does not keep the curve in order; the friction curve's Read also compares this
// slip with extremumSlip.
constexpr Range kAsymptoteSlip{"asymptoteSlip", 0.01f, 10.0f, ""};
constexpr Range kAsymptoteValue{"asymptoteValue", 0.0f, 5.0f, ""};
constexpr Range kStiffness{"stiffness", 0.0f, 5.0f, ""};

// The keys Load reads, plus "_about", which is accepted but not read. A new tuning value needs an
// entry here as well as a Read in Load, or files that contain it are refused.
const std::set<std::string> kKeys = {"_about",           "mass",
                                     "centerOfMass",     "wheelRadius",
                                     "wheelBase",        "suspensionDistance",
                                     "suspensionTarget", "forwardFriction",
                                     "sidewaysFriction", "hullSize",
                                     "hullBottom",       "slipstreamRayHeight",
                                     "defaultTopSpeed"};
const std::set<std::string> kCurveKeys = {"extremumSlip", "extremumValue", "asymptoteSlip", "asymptoteValue",
                                          "stiffness"};

// The %g format drops trailing zeros, so a limit of 50.0f appears in the message as 50.
std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// The file being read: every failure becomes one sentence naming the file and the value.
class TuningFile {
public:
    // The error pointer is kept, not owned: it may be null, and otherwise must outlive this
    // object.
    TuningFile(std::string path, std::string* error) : path_(std::move(path)), error_(error) {}

    // The result is false in every case, so a check can report and give up in one return
    // statement. With a null error pointer the sentence is dropped.
    bool Fail(const std::string& what) {
        if (error_) *error_ = "the data file " + path_ + " " + what;
        return false;
    }
    // Load and the curve's Read call this before reading values, so a misspelt key is reported as
    // unknown rather than as a missing value.
    bool Keys(const json& o, const std::set<std::string>& known, const std::string& where) {
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!known.count(it.key()))
                return Fail(
                    "has an unknown value \"" + it.key() + "\"" + where +
                    (it.key() == "topSpeed" ? " (a bike's default top speed is \"defaultTopSpeed\")" : ""));
        return true;
    }
    // The range is tested on the double, before narrowing to float, so a value such as 1e300 is
    // refused instead of overflowing. A missing key is an error too, although the struct has a
    // default for it.
    bool Read(const json& o, const Range& r, float& out, const std::string& where = "") {
        auto it = o.find(r.key);
        if (it == o.end()) return Fail("has no \"" + std::string(r.key) + "\"" + where);
        if (!it->is_number() || !InRange(it->get<double>(), r)) return Bad(r, where);
        out = it->get<float>();
        return true;
    }
    // The array must hold exactly three numbers, and out is assigned only when all of them pass. A
    // centerOfMass of [0, 3, 0] fails at index 1, and the message says the second must be from 0
    // to 2 m.
    bool Read(const json& o, const Range (&r)[3], kv::Vector3& out) {
        auto it = o.find(r[0].key);
        if (it == o.end()) return Fail("has no \"" + std::string(r[0].key) + "\"");
        if (!it->is_array() || it->size() != 3) return Bad(r[0], "", true);
        float v[3];
        for (int i = 0; i < 3; ++i) {
            const json& e = (*it)[static_cast<size_t>(i)];
            if (!e.is_number() || !InRange(e.get<double>(), r[i])) return Bad(r[i], "", true, i);
            v[i] = e.get<float>();
        }
        out = kv::Vector3(v[0], v[1], v[2]);
        return true;
    }
    // Fills a local curve first, so a failure half-way leaves the caller's curve untouched. The
    // where text tells the two friction curves apart in messages, since their inner keys are the
    // same.
    bool Read(const json& o, const char* key, kv::WheelFrictionCurve& out) {
        auto it = o.find(key);
        if (it == o.end()) return Fail("has no \"" + std::string(key) + "\"");
        std::string where = std::string(" in \"") + key + "\"";
        if (!it->is_object()) return Fail("has a bad \"" + std::string(key) + "\": it must be an object");
        kv::WheelFrictionCurve c;
        if (!Keys(*it, kCurveKeys, where) || !Read(*it, kExtremumSlip, c.extremumSlip, where) ||
            !Read(*it, kExtremumValue, c.extremumValue, where) ||
            !Read(*it, kAsymptoteSlip, c.asymptoteSlip, where) ||
            !Read(*it, kAsymptoteValue, c.asymptoteValue, where) ||
            !Read(*it, kStiffness, c.stiffness, where))
            return false;
        // Each slip can be within its own range and the pair still be wrong: extremumSlip 0.25
        // with asymptoteSlip 0.2 is refused here, while equal values pass.
        if (c.asymptoteSlip < c.extremumSlip)
            return Fail("has a bad \"asymptoteSlip\"" + where + ": it must not be below \"extremumSlip\"");
        out = c;
        return true;
    }

private:
    static bool InRange(double v, const Range& r) { return std::isfinite(v) && v >= r.lo && v <= r.hi; }
    // An index of -1 with vector set means the array itself has the wrong shape; 0 to 2 name the
    // element that failed.
    bool Bad(const Range& r, const std::string& where, bool vector = false, int index = -1) {
        std::string what = vector ? (index < 0 ? "three numbers, each"
                                               : "three numbers, the " + std::string(index == 0   ? "first"
                                                                                     : index == 1 ? "second"
                                                                                                  : "third"))
                                  : "a number";
        std::string unit = *r.unit ? std::string(" ") + r.unit : std::string();
        return Fail("has a bad \"" + std::string(r.key) + "\"" + where + ": it must be " + what + " from " +
                    Number(r.lo) + " to " + Number(r.hi) + unit);
    }
    std::string path_;
    std::string* error_;
};

}  // namespace

std::filesystem::path MotorbikeTuning::DefaultPath() {
    return kv::Assets::Path("bikes_physics.json");
}

bool MotorbikeTuning::Load(const std::filesystem::path& path, MotorbikeTuning& out, std::string* error) {
    TuningFile file(path.string(), error);
    std::ifstream in(path);
    if (!in) return file.Fail("is missing");
    // The last argument turns exceptions off, so malformed text comes back as a discarded value,
    // which the next line tests. Valid JSON that is not an object, such as a bare array, is
    // refused there as well.
    json j = json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return file.Fail("is not valid JSON");
    MotorbikeTuning t;
    bool ok =
        file.Keys(j, kKeys, "") && file.Read(j, kMass, t.mass) && file.Read(j, kCentre, t.centerOfMass) &&
        file.Read(j, kWheelRadius, t.wheelRadius) && file.Read(j, kWheelBase, t.wheelBase) &&
        file.Read(j, kTravel, t.suspensionDistance) && file.Read(j, kTarget, t.suspensionTarget) &&
        file.Read(j, "forwardFriction", t.forwardFriction) &&
        file.Read(j, "sidewaysFriction", t.sidewaysFriction) && file.Read(j, kHull, t.hullSize) &&
        file.Read(j, kHullBottom, t.hullBottom) && file.Read(j, kSlipstreamHeight, t.slipstreamRayHeight) &&
        file.Read(j, kTopSpeed, t.defaultTopSpeed);
    // Copying only on success means a caller never sees a mix of file values and earlier ones.
    if (ok) out = t;
    return ok;
}

MotorbikeTuning MotorbikeTuning::LoadOrDefault(const std::filesystem::path& path) {
    MotorbikeTuning t;
    std::string error;
    if (!Load(path, t, &error)) kv::Log::Warning(error + "; the bikes use the built-in tuning");
    return t;
}
