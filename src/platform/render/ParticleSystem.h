#pragma once
// A CPU particle emitter drawn as camera-facing quads: nitro flames, dust, sparks, confetti.
// Particles live on the scaled game clock, so they freeze with the game. Emission can be switched
// off while the system keeps playing (its live particles fade out); Emit(n) always adds n, within
// the system's maxParticles and the quality level's budget shared by all systems.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Random.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/render/Texture.h"

namespace kv {

enum class ParticleShape { Cone, Sphere, Box };
enum class ParticleSpace { Local, World };
enum class ParticleBlend { Alpha, Additive };

class ParticleSystem final : public Behaviour {
public:
    struct Particle {
        Vector3 position;       // m, in the simulation space
        Vector3 velocity;       // m/s
        float age = 0.0f;       // s
        float lifetime = 1.0f;  // s
        float size = 0.1f;      // m
        float rotation = 0.0f;  // degrees
        float spin = 0.0f;      // degrees/s
        Color tint = Color::white;
    };

    ParticleSystem();
    ParticleSystem(const ParticleSystem& o);
    ~ParticleSystem() override;

    // Start values are picked uniformly between the two ends.
    float duration = 5.0f;  // s, one cycle of emission
    bool looping = true;
    bool playOnAwake = true;
    Vector2 startLifetime{0.8f, 1.2f};  // s
    Vector2 startSpeed{1.0f, 2.0f};     // m/s
    Vector2 startSize{0.15f, 0.25f};    // m
    float endSizeFactor = 1.0f;         // size at the end of life, times the start size
    Color startColor = Color::white;
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    // When not empty each particle's start colour is one of these (confetti).
    std::vector<Color> palette;
    float gravity = 0.0f;           // m/s^2 downwards
    float drag = 0.0f;              // 1/s, share of the speed lost per second
    Vector2 spinSpeed{0.0f, 0.0f};  // degrees/s, random sign
    float emissionRate = 10.0f;     // particles per second while emitting
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 15.0f;            // degrees, cone half-angle around local +z
    float shapeRadius = 0.05f;           // m, cone base and sphere radius
    Vector3 shapeBox{1.0f, 1.0f, 1.0f};  // m, box size
    ParticleSpace simulationSpace = ParticleSpace::World;
    ParticleBlend blend = ParticleBlend::Alpha;
    int maxParticles = 200;
    float velocityStretch = 0.0f;      // quads lengthen along their motion by this many seconds of travel
    std::shared_ptr<Texture> texture;  // null: a soft round dot

    void Play();
    void Stop(bool clear = false);
    void Clear();
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool emissionEnabled() const { return emissionEnabled_; }
    void SetEmissionEnabled(bool on) { emissionEnabled_ = on; }
    bool isEmitting() const { return playing_ && emissionEnabled_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Advances by dt seconds (Update does this with the frame's scaled time).
    void Simulate(float dt);

    // Live particles of every system together (the budget's measure).
    static int totalParticleCount();

    void Awake() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void SpawnOne();
    void SetCount(size_t n);
    std::vector<Particle> particles_;
    RandomStream random_;
    bool playing_ = false;
    bool emissionEnabled_ = true;
    float emitCarry_ = 0.0f;
    float cycleTime_ = 0.0f;
};

}  // namespace kv
