#pragma once
// The recorded samples of one vehicle, one per physics step, packed so that a whole race of eight
// racers stays small: positions as 5 mm steps from the start of a block of samples, rotations as
// their three smallest components, inputs as small integers. Velocities are not stored; they are
// read back from the neighbouring samples, which is what the recorded body did between them.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

// One sample as the recorder takes it and the player applies it.
struct VehicleState {
    kv::Vector3 Position;
    kv::Quaternion Rotation;
    kv::Vector3 Velocity;         // m/s
    kv::Vector3 AngularVelocity;  // rad/s
    float Throttle = 0.0f, Brake = 0.0f, Handbrake = 0.0f, Steer = 0.0f;
};

// The leaning chassis' local rotation, one per sample.
struct MotorbikeChassisState {
    kv::Quaternion chassisRot;
};

class ReplayTrack {
public:
    static constexpr int kBlockSamples = 64;        // samples sharing one position base
    static constexpr float kPositionStep = 0.005f;  // m per stored count
    static constexpr float kSteerScale = 64.0f;     // counts per unit of steer (tilt may pass 1)
    static constexpr float kPedalLevels = 15.0f;    // throttle and brake: 4 bits each
    static constexpr float kDefaultStepSeconds = 0.02f;

    ReplayTrack() = default;
    explicit ReplayTrack(float stepSeconds) : stepSeconds_(stepSeconds) {}
    ReplayTrack(const ReplayTrack& other);
    ReplayTrack& operator=(const ReplayTrack& other);
    ReplayTrack(ReplayTrack&&) noexcept = default;
    ReplayTrack& operator=(ReplayTrack&&) noexcept = default;

    void Append(const VehicleState& state, const kv::Quaternion& chassisRot);
    int Count() const { return count_; }
    bool Empty() const { return count_ == 0; }
    // Sample i with its velocities; i must be in [0, Count()).
    VehicleState State(int i) const;
    kv::Quaternion Chassis(int i) const;
    void Clear();
    float StepSeconds() const { return stepSeconds_; }
    // Heap bytes held by the samples.
    size_t Bytes() const;

    // A byte image of the samples (for the ghost file) and its reading; a malformed image reads as
    // nothing.
    std::string Serialize() const;
    static std::optional<ReplayTrack> Deserialize(std::string_view bytes);

private:
#pragma pack(push, 1)
    struct Packed {
        std::array<int16_t, 3> pos;       // counts of kPositionStep from the block's base
        std::array<uint16_t, 3> rot;      // smallest three, 15 bits each, index in the top bits
        std::array<uint16_t, 2> chassis;  // smallest three, 10 bits each, index in the top bits
        uint8_t pedals;                   // throttle low nibble, brake high nibble
        int8_t steer;
    };
#pragma pack(pop)
    struct Block {
        kv::Vector3 base;
        int first = 0;  // index of its first sample
        int count = 0;
        std::array<Packed, kBlockSamples> samples;
    };

    const Packed& At(int i, kv::Vector3& base) const;
    bool Fits(const Block& block, const kv::Vector3& position) const;

    std::vector<std::unique_ptr<Block>> blocks_;
    int count_ = 0;
    float stepSeconds_ = kDefaultStepSeconds;
};
