#pragma once
// A behaviour that writes every callback it receives, as "<object>.<Callback>", to one shared list, and can
// be told to act when it receives one.

#include "platform/scene/World.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::probe {

class Probe : public Behaviour {
    PLATFORM_COMPONENT(Probe)

public:
    static std::vector<std::string>& Events() {
        static std::vector<std::string> events;
        return events;
    }
    // The recorded events of one callback name, e.g. every "Update", in order.
    static std::vector<std::string> EventsOf(std::string_view callback) {
        std::vector<std::string> found;
        for (const std::string& e : Events())
            if (e.substr(e.find('.') + 1) == callback) found.push_back(e);
        return found;
    }

    // Called after the callback was recorded, with its name.
    std::function<void(Probe& self, std::string_view callback)> react;

    int number = 0;
    Ref<GameObject> target;

    void VisitFields(FieldVisitor& visitor) override {
        Behaviour::VisitFields(visitor);
        visitor.Field("number", number);
        visitor.Field("target", target);
    }

    void OnCreate() override { Record("OnCreate"); }
    void OnEnable() override { Record("OnEnable"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }
    void Start() override { Record("Start"); }
    void FixedUpdate() override { Record("FixedUpdate"); }
    void Update() override { Record("Update"); }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnQuit() override { Record("OnQuit"); }

private:
    void Record(std::string_view callback) {
        Events().push_back(name() + "." + std::string(callback));
        if (react) react(*this, callback);
    }
};

// Clears the shared list when a test starts.
struct ProbeEvents {
    ProbeEvents() { Probe::Events().clear(); }
    ~ProbeEvents() { Probe::Events().clear(); }
    const std::vector<std::string>& operator*() const { return Probe::Events(); }
    const std::vector<std::string>* operator->() const { return &Probe::Events(); }
    void Clear() { Probe::Events().clear(); }
};

// A new object with a probe on it, at the root or under `parent`.
inline Probe* AddProbe(const std::string& objectName, GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create(objectName);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    return go->AddComponent<Probe>();
}

}  // namespace platform::probe
