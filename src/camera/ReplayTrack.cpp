/*
 * Samples are packed into blocks, each holding a full-precision base position and small offsets
 * from it, with rotations cut to three quantised components. Append does the packing; State and
 * Chassis find the block through At and unpack on demand, and State also derives velocities from
 * two neighbouring samples. Serialize writes the unpacked values as plain floats, and Deserialize
 * feeds them back through Append, so the stored form does not depend on the packed layout.
 */
#include "camera/ReplayTrack.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float kSqrtHalf = 0.70710678f;  // the largest a non-largest component can be
// Fifteen bits leave the top bit of each 16-bit word free; two of those bits carry the index of
// the dropped component.
constexpr int kRotBits = 15;
// Three components of 10 bits and a 2-bit index fill one 32-bit word exactly.
constexpr int kChassisBits = 10;
constexpr int kSerializedFloats = 14;  // position 3, rotation 4, chassis 4, throttle, brake, steer

// The three smallest components of a unit quaternion, each in [-1/sqrt2, 1/sqrt2], quantised to
// `bits`; the largest is dropped (made positive) and rebuilt from the others.
struct SmallestThree {
    int index = 0;
    std::array<uint32_t, 3> q{};
};

SmallestThree Pack(kv::Quaternion r, int bits) {
    SmallestThree out;
    float best = -1.0f;
    for (int i = 0; i < 4; ++i) {
        if (std::fabs(r[i]) > best) {
            best = std::fabs(r[i]);
            out.index = i;
        }
    }
    // A quaternion and its negative are the same rotation, so flipping the signs makes the dropped
    // component positive and no sign has to be stored.
    const float sign = r[out.index] < 0.0f ? -1.0f : 1.0f;
    const float top = static_cast<float>((1u << bits) - 1u);
    for (int i = 0, k = 0; i < 4; ++i) {
        if (i == out.index) continue;
        // Maps the range to 0..1, and the clamp absorbs rounding past the ends. With 15 bits a
        // component of 0 becomes 0.5 * 32767 = 16383.5, stored as 16384, and unpacks to about
        // 0.00002.
        float unit = std::clamp((r[i] * sign / kSqrtHalf + 1.0f) * 0.5f, 0.0f, 1.0f);
        out.q[static_cast<size_t>(k++)] = static_cast<uint32_t>(std::lround(unit * top));
    }
    return out;
}

kv::Quaternion Unpack(const SmallestThree& in, int bits) {
    const float top = static_cast<float>((1u << bits) - 1u);
    kv::Quaternion r(0, 0, 0, 0);
    float sum = 0.0f;
    for (int i = 0, k = 0; i < 4; ++i) {
        if (i == in.index) continue;
        float v = (static_cast<float>(in.q[static_cast<size_t>(k++)]) / top * 2.0f - 1.0f) * kSqrtHalf;
        r[i] = v;
        sum += v * v;
    }
    // The three smaller squares of a unit quaternion sum to at most 3/4, so the result is about
    // 0.5 or more; the max keeps the root real for any other input.
    r[in.index] = std::sqrt(std::max(0.0f, 1.0f - sum));
    return r;
}

kv::Quaternion Normalised(kv::Quaternion r) {
    const float n = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    // The negated test catches NaN as well as a zero length; Pack needs a unit quaternion.
    if (!(n > 0.0f)) return kv::Quaternion::identity;
    return {r.x / n, r.y / n, r.z / n, r.w / n};
}

// The result must fit in four bits, because throttle and brake share one byte.
uint8_t Level(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * ReplayTrack::kPedalLevels));
}

// The turn from a to b as an angular velocity over `seconds`, rad/s in world axes.
kv::Vector3 TurnRate(const kv::Quaternion& a, const kv::Quaternion& b, float seconds) {
    kv::Quaternion d = b * kv::Quaternion::Inverse(a);
    if (d.w < 0.0f) d = {-d.x, -d.y, -d.z, -d.w};  // the short way round
    float angleDeg = 0.0f;
    kv::Vector3 axis;
    d.ToAngleAxis(angleDeg, axis);
    // With no turn there is no meaningful axis, so the rate is zero.
    if (!(angleDeg > 0.0f) || !std::isfinite(axis.x)) return kv::Vector3::zero;
    // Degrees become radians per second: 0.9 degrees over 0.02 s is 45 degrees per second, about
    // 0.785 rad/s.
    return axis * (angleDeg * 3.14159265f / 180.0f / seconds);
}

}  // namespace

// Each block has a single owner, so a copy needs blocks of its own.
ReplayTrack::ReplayTrack(const ReplayTrack& other) : count_(other.count_), stepSeconds_(other.stepSeconds_) {
    blocks_.reserve(other.blocks_.size());
    for (const auto& b : other.blocks_) blocks_.push_back(std::make_unique<Block>(*b));
}

ReplayTrack& ReplayTrack::operator=(const ReplayTrack& other) {
    // The copy is built in full before this track changes, so a failed allocation leaves the old
    // samples in place.
    if (this != &other) *this = ReplayTrack(other);
    return *this;
}

bool ReplayTrack::Fits(const Block& block, const kv::Vector3& position) const {
    if (block.count >= kBlockSamples) return false;
    const kv::Vector3 d = position - block.base;
    // Offsets are stored as signed 16-bit counts of kPositionStep; staying under 32767 steps on
    // each axis keeps the rounded value in range.
    const float limit = 32767.0f * kPositionStep;
    return std::fabs(d.x) < limit && std::fabs(d.y) < limit && std::fabs(d.z) < limit;
}

void ReplayTrack::Append(const VehicleState& state, const kv::Quaternion& chassisRot) {
    // A respawn or a block full of samples starts a new block at this position.
    if (blocks_.empty() || !Fits(*blocks_.back(), state.Position)) {
        auto block = std::make_unique<Block>();
        block->base = state.Position;
        // Every block receives at least one sample, so these start indices strictly increase,
        // which the search in At relies on.
        block->first = count_;
        blocks_.push_back(std::move(block));
    }
    Block& block = *blocks_.back();
    Packed& p = block.samples[static_cast<size_t>(block.count++)];
    // Offsets are taken from the block's base, not from the previous sample, so rounding errors do
    // not add up along the track.
    const kv::Vector3 d = state.Position - block.base;
    for (int i = 0; i < 3; ++i)
        p.pos[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(d[i] / kPositionStep));
    const SmallestThree rot = Pack(Normalised(state.Rotation), kRotBits);
    for (size_t i = 0; i < 3; ++i) p.rot[i] = static_cast<uint16_t>(rot.q[i]);
    // The index is split over two top bits: index 2 (binary 10) leaves the one in rot[0] clear and
    // sets the one in rot[1].
    p.rot[0] = static_cast<uint16_t>(p.rot[0] | ((rot.index & 1) << kRotBits));
    p.rot[1] = static_cast<uint16_t>(p.rot[1] | ((rot.index >> 1) << kRotBits));
    const SmallestThree lean = Pack(Normalised(chassisRot), kChassisBits);
    const uint32_t word =
        static_cast<uint32_t>(lean.index) << 30 | lean.q[0] << 20 | lean.q[1] << 10 | lean.q[2];
    p.chassis = {static_cast<uint16_t>(word >> 16), static_cast<uint16_t>(word & 0xFFFFu)};
    p.pedals = static_cast<uint8_t>(Level(state.Throttle) | Level(state.Brake) << 4);
    // Limiting to -127 rather than -128 gives left and right the same range.
    p.steer = static_cast<int8_t>(std::clamp<long>(std::lround(state.Steer * kSteerScale), -127, 127));
    ++count_;
}

// Finds the first block that starts after i and steps back one: with blocks starting at 0, 40 and
// 90, i = 50 lands on the block at 40, sample 10. The index must lie in 0..count_-1, as nothing
// here checks it.
const ReplayTrack::Packed& ReplayTrack::At(int i, kv::Vector3& base) const {
    auto it = std::upper_bound(blocks_.begin(), blocks_.end(), i,
                               [](int index, const std::unique_ptr<Block>& b) { return index < b->first; });
    const Block& block = **(it - 1);
    base = block.base;
    return block.samples[static_cast<size_t>(i - block.first)];
}

kv::Quaternion ReplayTrack::Chassis(int i) const {
    kv::Vector3 base;
    const Packed& p = At(i, base);
    // Rebuilds the word with the layout Append used: index in the top two bits, then three fields
    // of 10 bits.
    const uint32_t word = static_cast<uint32_t>(p.chassis[0]) << 16 | p.chassis[1];
    SmallestThree lean;
    lean.index = static_cast<int>(word >> 30);
    const uint32_t mask = (1u << kChassisBits) - 1u;
    lean.q = {(word >> 20) & mask, (word >> 10) & mask, word & mask};
    return Unpack(lean, kChassisBits);
}

VehicleState ReplayTrack::State(int i) const {
    // Unpacks the pose of any sample, because the velocities need a neighbour's pose as well as
    // that of sample i.
    auto place = [this](int k, kv::Quaternion& rotation) {
        kv::Vector3 base;
        const Packed& p = At(k, base);
        SmallestThree rot;
        rot.index = (p.rot[0] >> kRotBits) | (p.rot[1] >> kRotBits) << 1;
        const uint16_t mask = (1u << kRotBits) - 1u;
        rot.q = {static_cast<uint32_t>(p.rot[0] & mask), static_cast<uint32_t>(p.rot[1] & mask),
                 static_cast<uint32_t>(p.rot[2] & mask)};
        rotation = Unpack(rot, kRotBits);
        return base + kv::Vector3(static_cast<float>(p.pos[0]), static_cast<float>(p.pos[1]),
                                  static_cast<float>(p.pos[2])) *
                          kPositionStep;
    };
    VehicleState s;
    s.Position = place(i, s.Rotation);
    // The motion towards the next sample (from the previous one at the last sample).
    const int a = i + 1 < count_ ? i : std::max(0, i - 1);
    // With 10 samples, i = 9 uses samples 8 and 9. With a single sample a and b are both 0, and
    // the velocities keep their defaults.
    const int b = std::min(a + 1, count_ - 1);
    if (a != b) {
        kv::Quaternion ra, rb;
        const kv::Vector3 pa = place(a, ra), pb = place(b, rb);
        s.Velocity = (pb - pa) / stepSeconds_;
        s.AngularVelocity = TurnRate(ra, rb, stepSeconds_);
    }
    kv::Vector3 base;
    const Packed& p = At(i, base);
    s.Throttle = static_cast<float>(p.pedals & 0x0F) / kPedalLevels;
    s.Brake = static_cast<float>(p.pedals >> 4) / kPedalLevels;
    s.Steer = static_cast<float>(p.steer) / kSteerScale;
    return s;
}

// The step length is kept, so the track can be filled again at the same rate.
void ReplayTrack::Clear() {
    blocks_.clear();
    count_ = 0;
}

size_t ReplayTrack::Bytes() const {
    // A partly filled block counts in full, since its sample array has a fixed size.
    return blocks_.capacity() * sizeof(std::unique_ptr<Block>) + blocks_.size() * sizeof(Block);
}

// The layout is step, count, then 14 floats per sample: 100 samples give 1402 floats, or 5608
// bytes. Velocities are left out because State derives them again. The floats keep the machine's
// own byte order.
std::string ReplayTrack::Serialize() const {
    std::vector<float> out;
    out.reserve(2 + static_cast<size_t>(count_) * kSerializedFloats);
    out.push_back(stepSeconds_);
    out.push_back(static_cast<float>(count_));
    for (int i = 0; i < count_; ++i) {
        const VehicleState s = State(i);
        const kv::Quaternion c = Chassis(i);
        const float f[kSerializedFloats] = {
            s.Position.x, s.Position.y, s.Position.z, s.Rotation.x, s.Rotation.y, s.Rotation.z, s.Rotation.w,
            c.x,          c.y,          c.z,          c.w,          s.Throttle,   s.Brake,      s.Steer};
        out.insert(out.end(), std::begin(f), std::end(f));
    }
    std::string bytes(out.size() * sizeof(float), '\0');
    std::memcpy(bytes.data(), out.data(), bytes.size());
    return bytes;
}

std::optional<ReplayTrack> ReplayTrack::Deserialize(std::string_view bytes) {
    if (bytes.size() % sizeof(float) != 0 || bytes.size() < 2 * sizeof(float)) return std::nullopt;
    std::vector<float> in(bytes.size() / sizeof(float));
    // Copied rather than read in place, since the incoming bytes need not be aligned for floats.
    std::memcpy(in.data(), bytes.data(), bytes.size());
    const float step = in[0], count = in[1];
    if (!(step > 0.0f && step < 1.0f) || !(count >= 0.0f) ||
        static_cast<double>(count) * kSerializedFloats + 2 != static_cast<double>(in.size()))
        return std::nullopt;
    ReplayTrack track(step);
    for (size_t k = 2; k < in.size(); k += kSerializedFloats) {
        const float* f = &in[k];
        // A single non-finite number rejects the whole track, so no partly loaded one is returned.
        for (int j = 0; j < kSerializedFloats; ++j)
            if (!std::isfinite(f[j])) return std::nullopt;
        VehicleState s;
        s.Position = {f[0], f[1], f[2]};
        s.Rotation = {f[3], f[4], f[5], f[6]};
        s.Throttle = f[11];
        s.Brake = f[12];
        s.Steer = f[13];
        // Append normalises the rotations and clamps pedals and steering again, so loaded values
        // obey the same limits as recorded ones.
        track.Append(s, kv::Quaternion(f[7], f[8], f[9], f[10]));
    }
    return track;
}
