/*
 * Simulates particles on the CPU: each step ages and moves the live ones, drops the expired, then
 * spawns new ones at the emission rate. Update drives Simulate, which hands a whole number of
 * particles to Emit, which checks the limits and calls SpawnOne. g_total is shared by the systems
 * and counts their live particles, so a change in the length of particles_ must be matched there.
 * Stopping without clearing ends only the timed emission; particles already alive age on.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderRegistry.h"

namespace kv {

namespace {
int g_total = 0;
uint64_t g_seed = 0x9e3779b97f4a7c15ULL;
}  // namespace

// Each system draws from its own stream so particles never disturb the game's seeded randomness.
ParticleSystem::ParticleSystem() : random_(g_seed += 0x632be59bd9b4e019ULL) {
    typeName_ = "ParticleSystem";
}

// Settings and the playing state carry over, but live particles and timers don't: the copy starts
// empty, so g_total stays right, and it draws from a random stream of its own.
ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Behaviour(o),
      duration(o.duration),
      looping(o.looping),
      playOnAwake(o.playOnAwake),
      startLifetime(o.startLifetime),
      startSpeed(o.startSpeed),
      startSize(o.startSize),
      endSizeFactor(o.endSizeFactor),
      startColor(o.startColor),
      endColor(o.endColor),
      palette(o.palette),
      gravity(o.gravity),
      drag(o.drag),
      spinSpeed(o.spinSpeed),
      emissionRate(o.emissionRate),
      shape(o.shape),
      shapeAngle(o.shapeAngle),
      shapeRadius(o.shapeRadius),
      shapeBox(o.shapeBox),
      simulationSpace(o.simulationSpace),
      blend(o.blend),
      maxParticles(o.maxParticles),
      velocityStretch(o.velocityStretch),
      texture(o.texture),
      random_(g_seed += 0x632be59bd9b4e019ULL),
      playing_(o.playing_),
      emissionEnabled_(o.emissionEnabled_) {}

ParticleSystem::~ParticleSystem() {
    SetCount(0);
    RenderRegistry<ParticleSystem>::Remove(this);
}

int ParticleSystem::totalParticleCount() {
    return g_total;
}

void ParticleSystem::SetCount(size_t n) {
    // The casts keep the difference signed, so shrinking from 5 to 2 adds -3.
    g_total += static_cast<int>(n) - static_cast<int>(particles_.size());
    particles_.resize(n);
}

void ParticleSystem::Awake() {
    if (playOnAwake) playing_ = true;
}

void ParticleSystem::OnEnable() {
    RenderRegistry<ParticleSystem>::Add(this, World::Current());
}
void ParticleSystem::OnDisable() {
    RenderRegistry<ParticleSystem>::Remove(this);
}

void ParticleSystem::Play() {
    if (!playing_) cycleTime_ = 0.0f;
    playing_ = true;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    SetCount(0);
    emitCarry_ = 0.0f;
}

void ParticleSystem::Emit(int count) {
    int budget = QualitySettings::current().particleBudget;
    for (int i = 0; i < count; ++i) {
        // Checked before each spawn; whatever exceeds a limit is dropped, not queued.
        if (particleCount() >= maxParticles || g_total >= budget) return;
        SpawnOne();
    }
}

void ParticleSystem::SpawnOne() {
    Particle p;
    Vector3 pos, dir;
    switch (shape) {
        case ParticleShape::Cone: {
            // The square root spreads directions about evenly over a narrow cone instead of
            // bunching them at the axis: at 15 degrees a draw of 0.25 gives 7.5.
            float theta = shapeAngle * Mathf::Deg2Rad * std::sqrt(random_.Value());
            float phi = random_.Range(0.0f, 6.2831853f);
            dir = Vector3(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta));
            Vector2 d = random_.insideUnitCircle() * shapeRadius;
            pos = Vector3(d.x, d.y, 0.0f);
            break;
        }
        case ParticleShape::Sphere:
            dir = random_.onUnitSphere();
            pos = dir * (shapeRadius * random_.Value());
            break;
        case ParticleShape::Box:
            dir = Vector3::up;
            pos = Vector3(random_.Range(-0.5f, 0.5f) * shapeBox.x, random_.Range(-0.5f, 0.5f) * shapeBox.y,
                          random_.Range(-0.5f, 0.5f) * shapeBox.z);
            break;
    }
    Vector3 vel = dir * random_.Range(startSpeed.x, startSpeed.y);
    if (simulationSpace == ParticleSpace::World && transform()) {
        const Matrix4x4& m = transform()->localToWorldMatrix();
        pos = m.MultiplyPoint3x4(pos);
        // Only the rotation is applied, so the object's scale moves the spawn point but not the
        // speed.
        vel = transform()->rotation() * vel;
    }
    p.position = pos;
    p.velocity = vel;
    p.lifetime = std::max(0.01f, random_.Range(startLifetime.x, startLifetime.y));
    p.size = random_.Range(startSize.x, startSize.y);
    p.rotation = random_.Range(0.0f, 360.0f);
    float spin = random_.Range(spinSpeed.x, spinSpeed.y);
    p.spin = random_.Value() < 0.5f ? -spin : spin;
    p.tint = palette.empty()
                 ? Color::white
                 : palette[static_cast<size_t>(random_.Range(0, static_cast<int>(palette.size())))];
    // push_back bypasses SetCount, so the total is raised by hand.
    g_total += 1;
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) return;
    // Age and move, dropping the expired ones (order kept: alpha sorting happens when drawn).
    size_t w = 0;
    // With drag 2 and dt 0.1 a particle keeps 0.8 of its velocity; the floor at 0 stops a long
    // step from reversing it.
    float keep = std::max(0.0f, 1.0f - drag * dt);
    Vector3 g = Vector3(0.0f, -gravity * dt, 0.0f);
    // Local particles turn with the object, so world down is rotated into its axes.
    if (simulationSpace == ParticleSpace::Local && transform())
        g = Quaternion::Inverse(transform()->rotation()) * g;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity = p.velocity * keep + g;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
        // Survivors slide down over expired ones; w never passes i, so nothing unread is
        // overwritten.
        particles_[w++] = p;
    }
    SetCount(w);
    if (!playing_) return;
    cycleTime_ += dt;
    if (!looping && cycleTime_ >= duration) {
        playing_ = false;
        return;
    }
    if (!emissionEnabled_ || emissionRate <= 0.0f) return;
    // The fraction left over carries to the next step: at rate 10 and dt 0.04 the first two steps
    // emit nothing, and the third reaches 1.2, asks for one and keeps 0.2.
    emitCarry_ += emissionRate * dt;
    int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    Emit(n);
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

}  // namespace kv
