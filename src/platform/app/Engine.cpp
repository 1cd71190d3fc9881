/*
 * Drives the whole game loop. The constructor makes the new engine the current one, and the static
 * Application and Time calls at the end reach their state through it. RunFrame advances the clocks
 * first, then runs world updates, routines, tweens and stage hooks in a fixed order, with
 * RunFixedSteps slicing game time into equal steps. A quit request only sets a flag, which
 * RunFrame acts on once the frame is complete, and Shutdown tears everything down a single time.
 */
#include "platform/app/Engine.h"

#include "platform/app/Log.h"
#include "platform/app/Pause.h"
#include "platform/app/Trace.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

namespace {
Engine* currentEngine = nullptr;
// Incremented before use, so the first engine gets 1 and 0 stays free to mean that no engine runs.
uint64_t runsStarted = 0;
}  // namespace

// The asset database takes a reference to the world, so world_ has to be declared before assets_
// in the class. The engine that was current is remembered, which lets engines nest as long as the
// newest is destroyed first.
Engine::Engine(EngineSettings settings)
    : settings_(settings),
      assets_(std::make_unique<AssetDatabase>(world_, settings_.assetRoot, settings_.project)),
      tweens_(std::make_unique<TweenManager>()),
      previous_(currentEngine),
      runId_(++runsStarted) {
    time_.fixedDeltaTime = settings.fixedDeltaTime;
    time_.maximumDeltaTime = settings.maximumDeltaTime;
    currentEngine = this;
    world_.SetSceneLoader([this](const std::string& name, World&, Scene& scene) {
        AssetErrors errors;
        bool loaded = assets_->LoadScene(name, scene, errors);
        // Problems are logged even when the scene loads; only the returned flag tells the world
        // whether it did.
        for (const AssetError& error : errors) Log::Warning(error.ToString());
        return loaded;
    });
}

Engine::~Engine() {
    // Runs while this engine is still current, so quit callbacks and object teardown can still use
    // Engine::Current(). The services are destroyed later, with the members, when previous_ is
    // current again.
    Shutdown();
    currentEngine = previous_;
}

Engine& Engine::Current() {
    if (!currentEngine) throw std::logic_error("no engine is running");
    return *currentEngine;
}

Engine* Engine::CurrentOrNull() { return currentEngine; }

uint64_t Engine::CurrentRunId() { return currentEngine ? currentEngine->runId_ : 0; }

int Engine::AddStageHook(FrameStage stage, StageHook hook) {
    hooks_.push_back({nextHookId_, stage, std::move(hook)});
    return nextHookId_++;
}

void Engine::RemoveStageHook(int id) {
    // Only emptied here, and dropped after the stage: removing one while a stage walks the list must not
    // shift the hooks after it past the walk.
    for (Hook& h : hooks_)
        if (h.id == id) h.run = nullptr;
}

// Walks by index and reads the size anew on each pass, because a hook that adds another may
// reallocate the vector. A hook added for the running stage is therefore still called in the same
// pass.
void Engine::RunStage(FrameStage stage) {
    // A hook may add or remove hooks while it runs, so each is copied before it is called.
    for (size_t i = 0; i < hooks_.size(); ++i) {
        if (hooks_[i].stage != stage || !hooks_[i].run) continue;
        StageHook run = hooks_[i].run;
        run();
    }
    std::erase_if(hooks_, [](const Hook& h) { return !h.run; });
}

// Turns the frame's game time into whole steps and carries the rest over. With a step of 0.02, a
// frame of 0.05 runs two steps and leaves 0.01 for the next. If eight steps are the cap and 0.4 s
// came in, 0.16 is used and the remaining 0.24 is cut to 0.02.
void Engine::RunFixedSteps() {
    fixedAccumulator_ += time_.deltaTime;
    // Read once, so a step length changed inside FixedUpdate alters this loop only from the next
    // frame.
    const double step = time_.fixedDeltaTime;
    int steps = 0;
    // A small tolerance keeps a 1/50 s frame from missing its step to rounding.
    while (fixedAccumulator_ + 1e-9 >= step && steps < settings_.maxFixedSteps) {
        fixedAccumulator_ -= step;
        ++steps;
        time_.fixedTime += step;
        // While this is set, Time::deltaTime() and Time::time() answer with the fixed clock, also
        // for the physics and contact hooks.
        time_.inFixedStep = true;
        world_.RunFixedUpdate();
        RunStage(FrameStage::PhysicsStep);
        RunStage(FrameStage::Contacts);
        time_.inFixedStep = false;
    }
    // Beyond the catch-up cap the game slows down instead of spiralling.
    if (steps == settings_.maxFixedSteps) fixedAccumulator_ = std::min(fixedAccumulator_, step);
}

void Engine::RunFrame(float frameSeconds) {
    if (shutDown_) return;
    // A paused game's time stands still: not even the frame count moves.
    if (const Pause* pause = findService<Pause>(); pause && pause->paused()) return;
    // A long stall counts as at most maximumDeltaTime: with the default 0.1, a frame of 0.5 s
    // advances unscaled time by 0.1, and game time by 0.2 at a time scale of 2.
    float clamped = std::clamp(frameSeconds, 0.0f, time_.maximumDeltaTime);
    time_.unscaledDeltaTime = clamped;
    time_.deltaTime = clamped * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += clamped;
    ++time_.frameCount;
    tweens_->BeginFrame();

    world_.SetInFrame(true);
    RunStage(FrameStage::Input);
    RunFixedSteps();
    world_.RunUpdate();
    routines_.Tick(time_.time, time_.frameCount);
    tweens_->Tick(time_.deltaTime);
    RunStage(FrameStage::Animation);
    RunStage(FrameStage::InverseKinematics);
    RunStage(FrameStage::Ragdolls);
    world_.RunLateUpdate();
    RunStage(FrameStage::Cameras);
    RunStage(FrameStage::Render);
    // Comes after rendering, so objects whose destruction was deferred during the frame last until
    // its end.
    world_.FlushDestroyed();
    world_.SetInFrame(false);

    if (quitRequested_) Shutdown();
}

void Engine::Shutdown() {
    if (shutDown_) return;
    // Set before any callback runs, so a Shutdown called from within one returns at once.
    shutDown_ = true;
    world_.RunQuit();
    world_.FlushDestroyed();
    // Cleared only after the quit callbacks, which still see isPlaying() as true; objects torn
    // down by DestroyAll see false.
    playing_ = false;
    tweens_->KillAll();
    routines_.Clear();
    world_.DestroyAll();
    // Cleared a second time, together with the tweens, because teardown code may have started new
    // ones.
    routines_.Clear();
    tweens_->KillAll();
}

void Application::Quit() { Engine::Current().RequestQuit(); }
bool Application::isPlaying() {
    Engine* engine = Engine::CurrentOrNull();
    return engine && engine->isPlaying();
}
int Application::targetFrameRate() { return Engine::Current().targetFrameRate(); }
void Application::SetTargetFrameRate(int framesPerSecond) {
    Trace::Event("frame_rate", {{"fps", int64_t{framesPerSecond}}});
    Engine::Current().SetTargetFrameRate(framesPerSecond);
}

float Time::deltaTime() {
    const TimeState& t = Engine::Current().time();
    // Lets the same game code scale by deltaTime() in both FixedUpdate and Update.
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return Engine::Current().time().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return Engine::Current().time().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
    // Zero, negative and NaN values are ignored. A step of zero would never use up the accumulated
    // time, so every frame would run to the step cap.
    if (seconds > 0) Engine::Current().time().fixedDeltaTime = seconds;
}
float Time::timeScale() { return Engine::Current().time().timeScale; }
// A negative scale becomes 0, which stops game time and fixed steps while unscaled time and the
// frame count go on.
void Time::SetTimeScale(float scale) { Engine::Current().time().timeScale = std::max(scale, 0.0f); }
double Time::time() {
    const TimeState& t = Engine::Current().time();
    return t.inFixedStep ? t.fixedTime : t.time;
}
double Time::unscaledTime() { return Engine::Current().time().unscaledTime; }
uint64_t Time::frameCount() { return Engine::Current().time().frameCount; }

}  // namespace platform
