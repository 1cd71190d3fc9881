#pragma once
// An engine with the game's layers, helpers that build bodies and colliders in a few words, and a
// behaviour that writes down the contacts its object hears.

#include "platform/app/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace physics_test {

using namespace platform;

constexpr float Step = 0.02f;

// What its object hears, in order: "enter Gate", "exit Gate", "hit Wall".
class ContactLog : public Behaviour {
    PLATFORM_COMPONENT(ContactLog)

public:
    std::vector<std::string> heard;
    std::vector<Collision> collisions;
    // Called after each event was written down.
    std::function<void(ContactLog& self)> react;

    void OnTriggerEnter(Collider& other) override { Note("enter " + other.name()); }
    void OnTriggerExit(Collider& other) override { Note("exit " + other.name()); }
    void OnCollisionEnter(const Collision& collision) override {
        collisions.push_back(collision);
        Note("hit " + collision.collider->name());
    }

private:
    void Note(std::string what) {
        heard.push_back(std::move(what));
        if (react) react(*this);
    }
};

// Runs the test's own code in a behaviour's physics step or frame update.
class Script : public Behaviour {
    PLATFORM_COMPONENT(Script)

public:
    std::function<void(Script& self)> fixedUpdate;
    std::function<void(Script& self)> update;

    void FixedUpdate() override {
        if (fixedUpdate) fixedUpdate(*this);
    }
    void Update() override {
        if (update) update(*this);
    }
};

inline ProjectSettings GameLayers() {
    ProjectSettings project;
    project.layers[2] = "Ignore Raycast";
    project.layers[8] = "ground";
    project.layers[10] = "panzer";
    project.layers[11] = "grenade";
    project.layers[13] = "dropSoldier";
    return project;
}

class PhysicsTest : public testing::Test {
protected:
    explicit PhysicsTest(ProjectSettings project = GameLayers()) {
        EngineSettings settings;
        settings.fixedDeltaTime = project.fixedTimestep;
        settings.project = std::move(project);
        engine = std::make_unique<Engine>(settings);
    }

    GameObject* Object(const std::string& name, const Vector3& position) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        return go;
    }
    // A static box with its top face at `top`.
    GameObject* Ground(float top = 0, const Vector3& size = {40, 1, 400}) {
        GameObject* go = Object("Ground", {0, top - size.y / 2, size.z / 2 - 20});
        go->AddComponent<BoxCollider>()->SetSize(size);
        return go;
    }
    GameObject* StaticBox(const std::string& name, const Vector3& position, const Vector3& size) {
        GameObject* go = Object(name, position);
        go->AddComponent<BoxCollider>()->SetSize(size);
        return go;
    }
    GameObject* TriggerBox(const std::string& name, const Vector3& position, const Vector3& size) {
        GameObject* go = StaticBox(name, position, size);
        go->GetComponent<BoxCollider>()->SetIsTrigger(true);
        return go;
    }
    GameObject* DynamicBox(const std::string& name, const Vector3& position, float size = 0.5f,
                           float mass = 2) {
        GameObject* go = StaticBox(name, position, Vector3(size));
        go->AddComponent<Rigidbody>()->SetMass(mass);
        return go;
    }
    // An upright runner's capsule, 1.8 m tall, feet at its origin, rotation frozen, sliding without friction.
    GameObject* Capsule(const std::string& name, const Vector3& feet) {
        GameObject* go = Object(name, feet);
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.4f);
        capsule->SetHeight(1.8f);
        capsule->SetCenter({0, 0.9f, 0});
        capsule->SetFriction(0);
        auto* body = go->AddComponent<Rigidbody>();
        body->SetMass(70);
        body->SetConstraints(RigidbodyConstraints::FreezeRotation);
        return go;
    }

    void RunSteps(int steps) {
        for (int i = 0; i < steps; ++i) engine->RunFrame(Step);
    }
    // Runs steps until `done` holds, at most `limit`; returns whether it came to hold.
    bool RunUntil(const std::function<bool()>& done, int limit = 1000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            engine->RunFrame(Step);
        }
        return done();
    }

    std::unique_ptr<Engine> engine;
};

}  // namespace physics_test
