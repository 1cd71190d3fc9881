#pragma once
// A temporary asset folder with files written by the test, an engine that loads from it, and test
// components with one field of every kind.

#include "platform/app/Engine.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/ComponentRegistry.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace assets_test {

enum class Mood { Calm, Angry, Asleep };

}  // namespace assets_test

PLATFORM_ENUM_NAMES(assets_test::Mood, "Calm", "Angry", "Asleep")

namespace assets_test {

using namespace platform;

class Crate : public Behaviour {
    PLATFORM_COMPONENT(Crate)

public:
    int count = 1;
    float weight = 0;
    bool sealed = false;
    std::string label;
    Vector2 size{0, 0};
    Vector3 offset{0, 0, 0};
    Quaternion tilt{1, 0, 0, 0};
    Color tint;
    Mood mood = Mood::Calm;
    std::vector<float> marks;
    std::vector<std::string> words;
    Ref<Transform> handle;
    Ref<Crate> partner;
    std::vector<Ref<GameObject>> items;

    // What the creation step saw of the partner: its count, or -1 when there was none.
    int partnerCountAtCreate = -2;

    void VisitFields(FieldVisitor& v) override {
        Behaviour::VisitFields(v);
        v.Field("count", count);
        v.Field("weight", weight);
        v.Field("sealed", sealed);
        v.Field("label", label);
        v.Field("size", size);
        v.Field("offset", offset);
        v.Field("tilt", tilt);
        v.Field("tint", tint);
        v.Field("mood", mood);
        v.Field("marks", marks);
        v.Field("words", words);
        v.Field("handle", handle);
        v.Field("partner", partner);
        v.Field("items", items);
    }

protected:
    void OnCreate() override { partnerCountAtCreate = partner ? partner->count : -1; }
};

// A second class, so that a reference can ask for a component that is not there.
class Lamp : public Behaviour {
    PLATFORM_COMPONENT(Lamp)

public:
    float brightness = 1;
    void VisitFields(FieldVisitor& v) override {
        Behaviour::VisitFields(v);
        v.Field("brightness", brightness);
    }
};

using AssetFolder = platform::testing::TempFolder;

// Tags and layers the test files use.
inline ProjectSettings TestProject() {
    ProjectSettings project;
    project.tags = {"Untagged", "Player", "soldier"};
    project.layers[8] = "ground";
    return project;
}

class AssetTest : public ::testing::Test {
protected:
    Engine& StartEngine() {
        EngineSettings settings;
        settings.project = TestProject();
        settings.assetRoot = AssetRoot(folder.path());
        engine = std::make_unique<Engine>(settings);
        return *engine;
    }
    AssetDatabase& database() { return engine->assets(); }

    AssetFolder folder;
    std::unique_ptr<Engine> engine;
};

}  // namespace assets_test
