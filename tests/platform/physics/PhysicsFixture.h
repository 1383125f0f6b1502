/*
 * Gives each physics test a fresh world, builders for common bodies and a log of contact
 * callbacks. SetUp resets the static physics settings and then adds the physics subsystem, so a
 * fixture that overrides it must call it before building anything. Tests create objects with the
 * builders, advance time with Steps, and then read the bodies or the log. TearDown resets the
 * settings again, so gravity, layer names or matrix changes from one test don't reach the next.
 */
#pragma once
// A world with physics and a few builders for the physics tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace kvtest {

// Writes every contact callback it receives: "Enter other", "CollisionEnter other" ...
class ContactLog : public kv::Behaviour {
public:
    std::vector<std::string> events;
    // Keeps the whole collision for solid enters, so a test can check values such as
    // relativeVelocity after the steps have run.
    std::vector<kv::Collision> enters;
    // Compares whole strings: "TriggerEnter Racer" doesn't count "TriggerEnter RacerCollider".
    // Gives 0 when nothing matches.
    int Count(const std::string& e) const {
        int n = 0;
        for (auto& s : events) n += s == e;
        return n;
    }
    void OnTriggerEnter(kv::Collider* c) override { events.push_back("TriggerEnter " + c->name()); }
    void OnTriggerStay(kv::Collider* c) override { events.push_back("TriggerStay " + c->name()); }
    void OnTriggerExit(kv::Collider* c) override { events.push_back("TriggerExit " + c->name()); }
    void OnCollisionEnter(const kv::Collision& c) override {
        events.push_back("CollisionEnter " + c.collider->name());
        enters.push_back(c);
    }
    void OnCollisionExit(const kv::Collision& c) override {
        events.push_back("CollisionExit " + c.collider->name());
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    kv::World world;
    // Null until SetUp has run.
    kv::PhysicsWorld* physics = nullptr;

    void SetUp() override {
        kv::Physics::ResetToDefaults();
        physics = world.AddSubsystem<kv::PhysicsWorld>();
    }
    void TearDown() override { kv::Physics::ResetToDefaults(); }

    // One physics step per frame.
    void Steps(int n) {
        // A frame exactly as long as the fixed step runs one step. At 0.02 s, Steps(50) is one
        // second.
        for (int i = 0; i < n; ++i) world.Frame(kv::Time::kFixedStep);
    }

    // A static box whose top face is at y = top.
    kv::GameObject* Ground(float top = 0.0f, kv::Vector3 size = {200, 2, 200}) {
        auto* go = kv::GameObject::Create("Ground");
        // The box is centred on its object, so the centre goes half the height below the top: top
        // 0 with height 2 gives y = -1.
        go->transform()->SetPosition({0, top - size.y * 0.5f, 0});
        go->AddComponent<kv::BoxCollider>()->SetSize(size);
        return go;
    }

    // Takes the centre and the full edge lengths. The box is static because no Rigidbody is added.
    kv::GameObject* StaticBox(const std::string& name, kv::Vector3 pos, kv::Vector3 size,
                              bool trigger = false) {
        auto* go = kv::GameObject::Create(name);
        go->transform()->SetPosition(pos);
        auto* box = go->AddComponent<kv::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return go;
    }

    // The collider is on the body's own object, so hits and logs show the name as given, unlike
    // BoxBody.
    kv::Rigidbody* Ball(const std::string& name, kv::Vector3 pos, float radius = 0.5f, float mass = 1.0f) {
        auto* go = kv::GameObject::Create(name);
        go->transform()->SetPosition(pos);
        go->AddComponent<kv::SphereCollider>()->SetRadius(radius);
        auto* rb = go->AddComponent<kv::Rigidbody>();
        rb->SetMass(mass);
        return rb;
    }

    // A body whose box collider sits on a child object (as on a racer: the layer of the child counts).
    kv::Rigidbody* BoxBody(const std::string& name, kv::Vector3 pos, kv::Vector3 size, float mass = 10.0f) {
        auto* go = kv::GameObject::Create(name);
        go->transform()->SetPosition(pos);
        auto* rb = go->AddComponent<kv::Rigidbody>();
        rb->SetMass(mass);
        // Contacts report the collider's name, so a body called "Racer" appears in the log as
        // "RacerCollider".
        auto* shape = kv::GameObject::Create(name + "Collider", go->transform());
        shape->AddComponent<kv::BoxCollider>()->SetSize(size);
        return rb;
    }
};

}  // namespace kvtest
