#pragma once
// The engine: the world, its time, timed routines and tweens, and the frame loop that drives them.
//
// One frame, in this order:
//   1. input is polled and fingers are dispatched                      (FrameStage::Input)
//   2. fixed steps of fixedDeltaTime, as many as the accumulated time asks for, at most maxFixedSteps:
//      FixedUpdate, then the physics step, then contact callbacks       (PhysicsStep, Contacts)
//   3. Update; then timed routines that are due; then tweens (those made during this frame wait for the
//      next: they were made at this frame's time)
//   4. animation poses and root motion, then the IK pass, then ragdolls (Animation, InverseKinematics,
//      Ragdolls): a limp body's bones are laid over the animated pose
//   5. LateUpdate
//   6. cameras, particles and the interface's layout, then rendering    (Cameras, Render)
//      with the interface last
//   7. deferred destruction
// Engine services plug into the numbered stages with AddStageHook.

#include "platform/app/Routines.h"
#include "platform/app/Time.h"
#include "platform/assets/AssetPath.h"
#include "platform/assets/ProjectSettings.h"
#include "platform/scene/World.h"

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace platform {

class AssetDatabase;
class TweenManager;

// An engine service such as physics or rendering: made on first use by Engine::service<T>(), which passes
// the engine to T's constructor; it plugs into the frame with stage hooks and lives until the engine goes,
// after every object has been torn down.
class EngineService {
public:
    virtual ~EngineService() = default;
};

enum class FrameStage { Input, PhysicsStep, Contacts, Animation, InverseKinematics, Ragdolls, Cameras, Render, Count };

struct EngineSettings {
    float fixedDeltaTime = 0.02f;
    int maxFixedSteps = 8;
    float maximumDeltaTime = 0.1f;
    ProjectSettings project;
    std::optional<AssetRoot> assetRoot;  // none: no assets load
};

class Engine {
public:
    explicit Engine(EngineSettings settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull();
    // Tells one run of the engine from the next in the same process: 0 when no engine runs, otherwise a
    // number no earlier engine had.
    static uint64_t CurrentRunId();

    World& world() { return world_; }
    Routines& routines() { return routines_; }
    TweenManager& tweens() { return *tweens_; }
    AssetDatabase& assets() { return *assets_; }
    const ProjectSettings& projectSettings() const { return settings_.project; }
    TimeState& time() { return time_; }
    const EngineSettings& settings() const { return settings_; }

    // The engine's one T, made on first use.
    template <class T>
    T& service() {
        if (T* known = Known<T>::In(*this)) return *known;
        std::unique_ptr<EngineService>& slot = services_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_unique<T>(*this);
        return Known<T>::Note(*this, static_cast<T&>(*slot));
    }
    // The engine's T if it has been made, else null.
    template <class T>
    T* findService() {
        if (T* known = Known<T>::In(*this)) return known;
        auto it = services_.find(std::type_index(typeid(T)));
        if (it == services_.end() || !it->second) return nullptr;
        return &Known<T>::Note(*this, static_cast<T&>(*it->second));
    }

    using StageHook = std::function<void()>;
    int AddStageHook(FrameStage stage, StageHook hook);
    void RemoveStageHook(int id);

    // Runs one frame that lasted `frameSeconds` of real time; nothing while paused (Pause).
    void RunFrame(float frameSeconds);

    // The game keeps running until the end of the frame in which quit was asked for.
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Quit callbacks on every live behaviour, then teardown of every object. Runs once.
    void Shutdown();
    bool isPlaying() const { return playing_; }

    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }

private:
    // The last engine run that looked up its T, and that T: components look services up by the thousand
    // at a level's entry, and a service, once made, lives as long as its engine.
    template <class T>
    struct Known {
        static inline uint64_t run = 0;
        static inline T* service = nullptr;
        static T* In(const Engine& engine) { return run == engine.runId_ ? service : nullptr; }
        static T& Note(const Engine& engine, T& found) {
            run = engine.runId_;
            service = &found;
            return found;
        }
    };

    void RunStage(FrameStage stage);
    void RunFixedSteps();

    struct Hook {
        int id;
        FrameStage stage;
        StageHook run;
    };

    EngineSettings settings_;
    TimeState time_;
    World world_;
    std::unique_ptr<AssetDatabase> assets_;
    Routines routines_;
    std::unique_ptr<TweenManager> tweens_;
    std::vector<Hook> hooks_;
    // After the hooks, so that a service can still remove its hooks as it goes.
    std::unordered_map<std::type_index, std::unique_ptr<EngineService>> services_;
    int nextHookId_ = 1;
    double fixedAccumulator_ = 0;
    int targetFrameRate_ = -1;
    bool quitRequested_ = false;
    bool playing_ = true;
    bool shutDown_ = false;
    Engine* previous_ = nullptr;
    uint64_t runId_;
};

// Quit, "is playing" and the target frame rate of the running engine.
class Application {
public:
    static void Quit();
    static bool isPlaying();
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
};

}  // namespace platform
