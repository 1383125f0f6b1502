// Particles: emission switched off still takes Emit, particles age out, the quality level's budget
// caps all systems together, and local systems move with their object.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"

using namespace kv;

namespace {

// Checks how many particles live under emission, ageing, per-system limits and the shared quality
// budget, and where they start. Systems are made in the current World with a lifetime of exactly
// one second and 20 particles a second, so the expected counts follow from the time simulated.
// Time passes through the world or through a direct Simulate call. The quality level is static and
// holds the budget, so tests set it before emitting.
ParticleSystem* Make(const char* name) {
    auto* ps = GameObject::Create(name)->AddComponent<ParticleSystem>();
    ps->startLifetime = {1.0f, 1.0f};
    ps->emissionRate = 20.0f;
    return ps;
}

}  // namespace

TEST(ParticleSystem, EmissionRateEmitAndLifetime) {
    World world;
    QualitySettings::SetQualityLevel(3);
    ParticleSystem* ps = Make("Dust");
    world.RunFor(0.5f);
    EXPECT_NEAR(ps->particleCount(), 10, 1) << "20 a second for half a second";
    ps->SetEmissionEnabled(false);
    // The oldest particle is now about 0.8 seconds old, still short of its one-second life.
    world.RunFor(0.3f);
    EXPECT_NEAR(ps->particleCount(), 10, 1) << "no new ones, none old enough to die";
    ps->Emit(5);
    // The earlier count may be as low as 9, so five more give at least 14.
    EXPECT_EQ(ps->particleCount() >= 14, true) << "Emit works with emission off (the nitro)";
    // Longer than one full lifetime, so even the particles just emitted by hand are gone.
    world.RunFor(1.1f);
    EXPECT_EQ(ps->particleCount(), 0) << "all aged out";
    EXPECT_TRUE(ps->isPlaying());
    ps->SetEmissionEnabled(true);
    // Emission was switched on again just before, so the zero count below is due to Stop alone.
    ps->Stop();
    world.RunFor(0.5f);
    EXPECT_EQ(ps->particleCount(), 0) << "a stopped system emits nothing";
}

TEST(ParticleSystem, TheQualityBudgetCapsEverySystemTogether) {
    World world;
    for (int level = 0; level < QualitySettings::levelCount(); ++level) {
        QualitySettings::SetQualityLevel(level);
        int budget = QualitySettings::current().particleBudget;
        ParticleSystem* a = Make("A");
        ParticleSystem* b = Make("B");
        // Lifts the per-system limit far out of the way, leaving the shared budget as the only
        // cap; together the two ask for twice that budget.
        a->maxParticles = b->maxParticles = 100000;
        a->Emit(budget);
        b->Emit(budget);
        EXPECT_EQ(ParticleSystem::totalParticleCount(), budget) << "level " << level;
        EXPECT_EQ(a->particleCount() + b->particleCount(), budget);
        // Immediate destruction matters because the total is read right after, and the next level
        // needs the whole budget free.
        DestroyImmediate(a->gameObject());
        DestroyImmediate(b->gameObject());
        EXPECT_EQ(ParticleSystem::totalParticleCount(), 0) << "destroyed systems give their share back";
    }
    QualitySettings::SetQualityLevel(2);
}

TEST(ParticleSystem, MaxParticlesAndSimulationSpace) {
    World world;
    QualitySettings::SetQualityLevel(3);
    ParticleSystem* local = Make("Local");
    local->SetEmissionEnabled(false);
    local->maxParticles = 3;
    // With no speed and no radius, a particle starts exactly at the emitter, so positions can be
    // compared without tolerance.
    local->startSpeed = {0, 0};
    local->shapeRadius = 0.0f;
    local->simulationSpace = ParticleSpace::Local;
    local->Emit(10);
    EXPECT_EQ(local->particleCount(), 3);
    ParticleSystem* global = Make("World");
    global->SetEmissionEnabled(false);
    global->startSpeed = {0, 0};
    global->shapeRadius = 0.0f;
    // The move has to come before Emit, since the start position is taken from where the object is
    // then.
    global->transform()->SetPosition({5, 0, 0});
    global->Emit(1);
    EXPECT_EQ(global->particles()[0].position, Vector3(5, 0, 0)) << "world particles start at the emitter";
    EXPECT_EQ(local->particles()[0].position, Vector3::zero) << "local ones are kept relative to it";
    global->gravity = 10.0f;
    // Advances this one system without running the world: 10 * 0.5 gives a downward speed of 5,
    // and half a second is within the particle's lifetime.
    global->Simulate(0.5f);
    EXPECT_NEAR(global->particles()[0].velocity.y, -5.0f, 1e-3f);
}
