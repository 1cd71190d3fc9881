#pragma once
// Base of the game's services: behaviour components of which one instance per class is registered and
// reached through the class alone, `T::Instance()`. T derives from SceneSingleton<T>, declares
// PLATFORM_COMPONENT(T) and is default-constructible.
//
// The three steps of a service's life run from the engine hook of the same moment:
//   OnCreate   SingletonCreate()   survive scene loads; a duplicate of a live registered instance destroys
//                                  its own object (at the end of the frame), any other registers itself
//   OnQuit     SingletonQuit()     look-ups of T return none from now on; the registered object goes
//   OnDestroy  SingletonDestroy()  T's registration is cleared, whichever instance of T is destroyed
// A service with work of its own at one of these moments overrides the hook and calls the step where its
// work needs it, for example a controller that must be set up before anyone can reach it:
//   void OnCreate() override { CollectCameras(); SingletonCreate(); }

#include "core/ISingleton.h"
#include "core/SceneSingletonCreator.h"
#include "platform/app/Engine.h"
#include "platform/app/Trace.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/World.h"

#include <mutex>
#include <string>
#include <string_view>

namespace game {

template <class T>
class SceneSingleton : public platform::Behaviour, public ISingleton {
public:
    // T's registered instance; when there is none, the one that SceneSingletonCreator finds or makes.
    // None once T's quit step has run, and while the game is not playing.
    static T* Instance() {
        std::lock_guard lock(mLock);
        if (!mInstance && !IsApplicationQuit()) mInstance = SceneSingletonCreator::CreateSceneSingleton<T>();
        return mInstance.get();
    }

    // Whether T's quit step has run in this run of the engine.
    static bool IsApplicationQuit() { return mApplicationQuit && mQuitRun == platform::Engine::CurrentRunId(); }

    // T's class name without its namespace: "DataManager".
    static std::string ClassName() {
        std::string_view name = T::StaticTypeName;
        return std::string(name.substr(name.rfind(':') + 1));
    }

    void OnSingletonInit() override {}

    // Destroys the object that holds this component, with every other component on it.
    virtual void Dispose() { platform::Destroy(gameObject()); }

    void OnQuit() override { SingletonQuit(); }

protected:
    void OnCreate() override { SingletonCreate(); }
    void OnDestroy() override { SingletonDestroy(); }

    // False when this component is a duplicate whose object is already on its way out.
    bool SingletonCreate() {
        platform::DontDestroyOnLoad(gameObject());
        T* registered = mInstance.get();
        if (registered && registered != this) {
            platform::Destroy(gameObject());
            return false;
        }
        mInstance = static_cast<T*>(this);
        platform::Trace::Event("service", {{"name", ClassName()}});
        return true;
    }

    void SingletonQuit() {
        mApplicationQuit = true;
        mQuitRun = platform::Engine::CurrentRunId();
        if (T* registered = mInstance.get()) registered->Dispose();
        mInstance = nullptr;
    }

    void SingletonDestroy() { mInstance = nullptr; }

private:
    static inline platform::Ref<T> mInstance;
    // Re-entrant: the creator adds a T while the look-up holds the lock, and T's creation step runs inside.
    static inline std::recursive_mutex mLock;
    static inline bool mApplicationQuit = false;
    static inline uint64_t mQuitRun = 0;  // the engine run in which mApplicationQuit was set
};

}  // namespace game
