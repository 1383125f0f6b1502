/*
 * Records the bike's laps one sample per physics step, keeps the best one in memory and on disk,
 * and replays it on a copy of the bike. The same component serves both roles, and the play flag
 * tells them apart. On the player's bike vehicleState is the lap in progress and vehicleStateCache
 * the best lap; on a copy vehicleState is the lap to ride. Lap changes are handled before the
 * step's sample is recorded, so that sample opens the new lap.
 */
#include "camera/GhostVehicle.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/ParticleSystem.h"
#include "race/ProgressTracker.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"
#include "vehicle/Motorbike_Controller.h"
#include "vehicle/WheelEffects.h"

namespace {

constexpr char kMagic[8] = {'K', 'V', 'G', 'H', 'O', 'S', 'T', '1'};
constexpr size_t kMaxTrackName = 256;
constexpr size_t kMaxPayload = 64u << 20;  // bytes: far beyond any lap

// SaveBestLap stores this hash of the payload and LoadBestLap computes it again. Changing either
// constant would make every existing ghost file read as damaged.
uint64_t Fnv1a(std::string_view bytes) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Appends the value's raw bytes in the machine's own byte order, so T must be trivially copyable
// and its size is part of the file format.
template <typename T>
void Put(std::string& out, const T& v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// The reverse of Put: reads a value off the front of the view. When too few bytes are left, both
// the view and the value stay untouched.
template <typename T>
bool Take(std::string_view& in, T& v) {
    if (in.size() < sizeof v) return false;
    std::memcpy(&v, in.data(), sizeof v);
    in.remove_prefix(sizeof v);
    return true;
}

// Writes a neighbouring temporary file, flushes it to storage and renames it over the target. A
// reader therefore sees the old file or the whole new one, and a failure at any step leaves the
// old one in place.
bool WriteAtomically(const std::string& path, const std::string& bytes) {
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    for (size_t done = 0; ok && done < bytes.size();) {
        // A write may take fewer bytes than asked, so the loop goes on from where it stopped; a
        // result of zero or below ends it as a failure.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    // close stands first in the condition so that the descriptor is released even after an earlier
    // failure.
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temp.c_str(), path.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    return false;
}

}  // namespace

std::string GhostVehicle::GhostPath(const std::string& folder, const std::string& track) {
    return folder + "/ghost-" + track + ".bin";
}

bool GhostVehicle::SaveBestLap(const std::string& path, const std::string& track, float lapSeconds,
                               const ReplayTrack& lap) {
    const std::string payload = lap.Serialize();
    // The layout is magic, name length (4 bytes), name, lap time (4), payload size (8), hash (8),
    // payload. For a six-letter track the payload starts at byte 8 + 4 + 6 + 4 + 8 + 8 = 38.
    // LoadBestLap reads the fields in this same order, so the two must change together.
    std::string out(kMagic, sizeof kMagic);
    Put(out, static_cast<uint32_t>(track.size()));
    out += track;
    Put(out, lapSeconds);
    Put(out, static_cast<uint64_t>(payload.size()));
    Put(out, Fnv1a(payload));
    out += payload;
    if (WriteAtomically(path, out)) return true;
    kv::Log::Warning("ghost: cannot write " + path);
    return false;
}

std::optional<GhostVehicle::StoredLap> GhostVehicle::LoadBestLap(const std::string& path,
                                                                 const std::string& track) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;  // no ghost yet
    std::stringstream buffer;
    buffer << file.rdbuf();
    const std::string bytes = buffer.str();
    std::string_view in(bytes);
    auto reject = [&path](const char* why) {
        kv::Log::Warning("ghost: ignoring " + path + ": " + why);
        return std::nullopt;
    };
    if (in.size() < sizeof kMagic || std::memcmp(in.data(), kMagic, sizeof kMagic) != 0)
        return reject("not a ghost file");
    in.remove_prefix(sizeof kMagic);
    uint32_t nameSize = 0;
    // The length comes from the file, so it is checked against the limit and the bytes left before
    // the name is cut out.
    if (!Take(in, nameSize) || nameSize > kMaxTrackName || in.size() < nameSize) return reject("cut short");
    if (in.substr(0, nameSize) != track) return reject("the ghost of another track");
    in.remove_prefix(nameSize);
    StoredLap stored;
    uint64_t size = 0, hash = 0;
    if (!Take(in, stored.lapSeconds) || !Take(in, size) || !Take(in, hash)) return reject("cut short");
    // The payload must fill the rest of the file exactly; trailing bytes are refused as well as
    // missing ones.
    if (size > kMaxPayload || in.size() != size) return reject("cut short or overlong");
    if (Fnv1a(in) != hash) return reject("damaged");
    // Written as a negation so that a lap time that is not a number is refused along with zero and
    // negative ones.
    if (!(stored.lapSeconds > 0.0f)) return reject("no lap time");
    std::optional<ReplayTrack> lap = ReplayTrack::Deserialize(in);
    if (!lap || lap->Empty()) return reject("malformed samples");
    stored.lap = std::move(*lap);
    return stored;
}

void GhostVehicle::Start() {
    motorbikeController = GetComponent<Motorbike_Controller>();
    if (motorbikeController) motorbikeChassis = motorbikeController->chassis;
    CurrentFrame = 0;
    // A copy that has been told to play already holds its lap and does not read the file.
    if (!play) LoadStoredBest();
}

void GhostVehicle::LoadStoredBest() {
    if (ghostFolder.empty()) return;
    const std::string track = kv::SceneManager::ActiveSceneName();
    // When nothing usable is stored, the cache and bestLapSeconds stay as they were.
    if (std::optional<StoredLap> stored = LoadBestLap(GhostPath(ghostFolder, track), track)) {
        vehicleStateCache = std::move(stored->lap);
        bestLapSeconds = stored->lapSeconds;
    }
}

void GhostVehicle::FixedUpdate() {
    if (!play) WatchRacer();
    if (record) Record();
    if (play) Playback();
}

// The race start begins the recording (and brings out a stored best lap); a new lap ends one.
void GhostVehicle::WatchRacer() {
    RaceManager* race = RaceManager::instance.get();
    Statistics* racer = GetComponent<Statistics>();
    if (!race || !racer) return;
    // lastLap_ is -1 until the first start, so this branch runs only once per component.
    if (!record && race->raceStarted && lastLap_ < 0) {
        record = true;
        lastLap_ = racer->lap;
        if (!vehicleStateCache.Empty()) RideBestLap();
    }
    if (!record || racer->lap == lastLap_) return;
    // Updated before LapEnded so that each lap change is handled once. If the start stored lap 1,
    // the first step that sees lap 2 ends the recording of lap 1.
    lastLap_ = racer->lap;
    LapEnded(racer->prevLapCounter);
}

void GhostVehicle::LapEnded(float lapSeconds) {
    // Zero means no best lap yet, so the first one is taken. With a best of 62.5 s, a lap of 61.0
    // replaces it, while 62.5 or 63.0 does not.
    const bool better = bestLapSeconds == 0.0f || (lapSeconds > 0.0f && lapSeconds < bestLapSeconds);
    // A lap without samples never replaces the best one, whatever its time.
    if (better && !vehicleState.Empty()) {
        CacheValues();
        bestLapSeconds = lapSeconds;
        if (!ghostFolder.empty()) {
            const std::string track = kv::SceneManager::ActiveSceneName();
            SaveBestLap(GhostPath(ghostFolder, track), track, bestLapSeconds, vehicleStateCache);
        }
    }
    // Must come before ClearValues, and after the cache is updated so that a new best lap is the
    // one ridden.
    RideBestLap();
    ClearValues();
}

void GhostVehicle::RideBestLap() {
    RaceManager* race = RaceManager::instance.get();
    if (!race || !race->enableGhostVehicle || vehicleStateCache.Empty()) return;
    // The copy takes the best lap as its own samples: the recording here is cleared right after.
    ReplayTrack current = std::move(vehicleState);
    // vehicleState holds the best lap only while the copy is made; the recording is set aside
    // above and put back straight after.
    vehicleState = vehicleStateCache;
    race->CreateGhostVehicle(gameObject());
    vehicleState = std::move(current);
    if (race->activeGhostCar)
        if (auto* ghost = race->activeGhostCar->GetComponent<GhostVehicle>()) ghost->StartGhost();
}

void GhostVehicle::CacheValues() {
    vehicleStateCache = vehicleState;
}

void GhostVehicle::UseCachedValues() {
    if (!vehicleStateCache.Empty()) vehicleState = vehicleStateCache;
}

void GhostVehicle::ClearValues() {
    vehicleState.Clear();
}

void GhostVehicle::StartGhost() {
    // With record off and play on, FixedUpdate runs only Playback on the copy.
    record = false;
    play = true;
    CurrentFrame = 0;
    kv::GameObject* root = gameObject();
    for (auto* r : root->GetComponentsInChildren<Statistics>(true)) kv::Destroy(r);
    for (auto* t : root->GetComponentsInChildren<ProgressTracker>(true)) kv::Destroy(t);
    for (auto* a : root->GetComponentsInChildren<kv::AudioSource>(true)) a->SetMute(true);
    for (auto* p : root->GetComponentsInChildren<kv::ParticleSystem>(true)) p->gameObject()->SetActive(false);
    for (auto* w : root->GetComponentsInChildren<WheelEffects>(true)) w->SetEnabled(false);
}

void GhostVehicle::Record() {
    VehicleState s;
    s.Position = transform()->position();
    s.Rotation = transform()->rotation();
    if (Motorbike_Controller* bike = motorbikeController.get()) {
        s.Throttle = bike->motorInput;
        s.Brake = bike->brakeInput;
        s.Steer = bike->steerInput;
    }
    kv::Transform* chassis = motorbikeChassis.get();
    // The identity stands in for a missing chassis, so each sample has its chassis rotation and
    // both share one index.
    vehicleState.Append(s, chassis ? chassis->localRotation() : kv::Quaternion::identity);
}

void GhostVehicle::Playback() {
    if (finished_) return;
    // Advances before reading, one sample per physics step like the recording. With 100 samples
    // the steps apply samples 1 to 98, and the step that reaches 99 ends the ride.
    CurrentFrame += 1;
    if (CurrentFrame < vehicleState.Count() - 1) {
        const VehicleState s = vehicleState.State(CurrentFrame);
        kv::Rigidbody* body = GetComponent<kv::Rigidbody>();
        if (body) {
            body->SetIsKinematic(false);
            body->MovePosition(s.Position);
            body->MoveRotation(s.Rotation);
            body->SetVelocity(s.Velocity);
            body->SetAngularVelocity(s.AngularVelocity);
        } else {
            // Without a rigid body the copy is placed directly and the recorded velocities are not
            // used.
            transform()->SetPositionAndRotation(s.Position, s.Rotation);
        }
        if (Motorbike_Controller* bike = motorbikeController.get()) {
            // The recorded inputs go to the copy's own controller, just as Record read them from
            // the player's.
            bike->motorInput = s.Throttle;
            bike->brakeInput = s.Brake;
            bike->steerInput = s.Steer;
        }
        if (motorbikeChassis) motorbikeChassis->SetLocalRotation(vehicleState.Chassis(CurrentFrame));
        return;
    }
    // Destroyed once: a later step before the end of the frame must not destroy it again.
    finished_ = true;
    play = false;
    kv::Destroy(gameObject());
}
