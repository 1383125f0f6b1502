// data/bikes_physics.json: the shipped file is the built-in tuning, and every value out of its range
// (or missing, or unknown) stops the start with one sentence naming the file and the value.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "vehicle/MotorbikeTuning.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class TuningFile : public ::testing::Test {
protected:
    // The process id in the name keeps test runs going on at the same time from overwriting each
    // other's file.
    fs::path file = fs::temp_directory_path() / ("korvane-tuning-" + std::to_string(::getpid()) + ".json");
    json shipped;

    void SetUp() override {
        std::ifstream in(fs::path(KORVANE_DATA_DIR) / "bikes_physics.json");
        shipped = json::parse(in);
    }
    // Removing a file that is not there is no error, so this also suits tests that never wrote it
    // or have already deleted it.
    void TearDown() override { fs::remove(file); }
    // The error of loading `j`, or "" when it loads.
    std::string Error(const json& j) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before Load opens it. Each call replaces the text of the previous one.
        std::ofstream(file) << j.dump(1);
        MotorbikeTuning t;
        // A marker set before loading: if Load stored a new mass and then failed on a later value,
        // the check below would show it.
        t.mass = 123.0f;
        std::string error;
        bool ok = MotorbikeTuning::Load(file, t, &error);
        if (!ok) {
            EXPECT_EQ(t.mass, 123.0f) << "a failed load leaves the tuning as it was";
        }
        // Success gives an empty string, so a bad value that is wrongly accepted also fails the
        // comparison with its expected sentence.
        return ok ? "" : error;
    }
};

}  // namespace

TEST_F(TuningFile, TheShippedFileIsTheBuiltInTuning) {
    MotorbikeTuning t, built;
    std::string error;
    // An assert, because comparing fields after a failed load would only hide the real error. The
    // comparisons that follow are exact, so a default changed in the code needs the same change in
    // the data file, and the other way round.
    ASSERT_TRUE(MotorbikeTuning::Load(fs::path(KORVANE_DATA_DIR) / "bikes_physics.json", t, &error)) << error;
    EXPECT_EQ(t.mass, built.mass);
    EXPECT_EQ(t.centerOfMass, built.centerOfMass);
    EXPECT_EQ(t.wheelRadius, built.wheelRadius);
    EXPECT_EQ(t.wheelBase, built.wheelBase);
    EXPECT_EQ(t.suspensionDistance, built.suspensionDistance);
    EXPECT_EQ(t.suspensionTarget, built.suspensionTarget);
    EXPECT_EQ(t.forwardFriction.asymptoteValue, built.forwardFriction.asymptoteValue);
    EXPECT_EQ(t.sidewaysFriction.extremumSlip, built.sidewaysFriction.extremumSlip);
    EXPECT_EQ(t.hullSize, built.hullSize);
    EXPECT_EQ(t.hullBottom, built.hullBottom);
    EXPECT_EQ(t.slipstreamRayHeight, built.slipstreamRayHeight);
    EXPECT_EQ(t.defaultTopSpeed, built.defaultTopSpeed);
    // It says which top speed is which.
    EXPECT_NE(shipped["_about"].get<std::string>().find("maxSpeed in bikes.json"), std::string::npos);
}

TEST_F(TuningFile, EveryBadValueStopsTheStartWithOneSentence) {
    struct Case {
        const char* what;
        json::json_pointer at;
        json value;  // null: the value is removed
        std::string sentence;
    };
    // The start shared by every expected sentence, with its trailing space; the cases hold only
    // what follows it.
    const std::string file_ = "the data file " + file.string() + " ";
    // Each case alters one place in the shipped data, so the sentence can only come from that
    // change. The two mass cases test the limits of float as well as the range: 1e300 is too large
    // for a float and 1e-40 is below its smallest normal value, yet both must be reported as
    // outside 50 to 5000.
    const Case cases[] = {
        {"huge mass", "/mass"_json_pointer, 1e300,
         "has a bad \"mass\": it must be a number from 50 to 5000 kg"},
        {"tiny mass", "/mass"_json_pointer, 1e-40,
         "has a bad \"mass\": it must be a number from 50 to 5000 kg"},
        {"text", "/wheelBase"_json_pointer, "long",
         "has a bad \"wheelBase\": it must be a number from 0.5 to 4 m"},
        {"missing", "/wheelRadius"_json_pointer, nullptr, "has no \"wheelRadius\""},
        {"negative travel", "/suspensionDistance"_json_pointer, -0.2,
         "has a bad \"suspensionDistance\": it must be a number from 0.02 to 1 m"},
        {"target", "/suspensionTarget"_json_pointer, 1.5,
         "has a bad \"suspensionTarget\": it must be a number from 0 to 1"},
        {"centre", "/centerOfMass/1"_json_pointer, -3,
         "has a bad \"centerOfMass\": it must be three numbers, the second from 0 to 2 m"},
        {"two numbers", "/hullSize"_json_pointer, json::array({0.4, 0.6}),
         "has a bad \"hullSize\": it must be three numbers, each from 0.1 to 3 m"},
        {"curve", "/sidewaysFriction/stiffness"_json_pointer, 50,
         "has a bad \"stiffness\" in \"sidewaysFriction\": it must be a number from 0 to 5"},
        {"curve order", "/forwardFriction/asymptoteSlip"_json_pointer, 0.1,
         "has a bad \"asymptoteSlip\" in \"forwardFriction\": it must not be below \"extremumSlip\""},
        {"top speed", "/defaultTopSpeed"_json_pointer, 1e6,
         "has a bad \"defaultTopSpeed\": it must be a number from 10 to 400 in the bike's speed unit"},
        {"old key", "/topSpeed"_json_pointer, 150,
         "has an unknown value \"topSpeed\" (a bike's default top speed is \"defaultTopSpeed\")"},
        {"typo", "/forwardFriction/stifness"_json_pointer, 1,
         "has an unknown value \"stifness\" in \"forwardFriction\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json j = shipped;
        // A null value erases the key: for "/wheelRadius" the parent pointer is the root and
        // back() is "wheelRadius". Otherwise the assignment replaces the value or creates a
        // missing key, which is how the "old key" and "typo" cases add theirs.
        if (c.value.is_null())
            j.at(c.at.parent_pointer()).erase(c.at.back());
        else
            j[c.at] = c.value;
        EXPECT_EQ(Error(j), file_ + c.sentence);
    }
    // This text is well-formed JSON, but its root is an array with no named values, and it is
    // refused with this sentence.
    EXPECT_EQ(Error(json::array({1, 2})), file_ + "is not valid JSON");
    // The last call to Error left its file on disk, so it has to go before the missing-file case.
    fs::remove(file);
    MotorbikeTuning t;
    std::string error;
    EXPECT_FALSE(MotorbikeTuning::Load(file, t, &error));
    EXPECT_EQ(error, file_ + "is missing");
}
