#pragma once
// The world owns every game object, runs the lifecycle of components and walks the live behaviours for the
// frame loop. The scene is never changed under a walk: behaviours that go live during a walk join the next
// one, behaviours that stop are skipped at once, and destructions are queued or guarded by handles.

#include "platform/scene/Behaviour.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world of the running engine; there is one at a time.
    static World& Current();
    static World* CurrentOrNull();

    Scene& activeScene() { return *scenes_[0]; }
    // Objects marked to survive scene loads live here.
    Scene& persistentScene() { return *scenes_[1]; }
    // A scene that is not live holds templates: its objects never receive callbacks.
    Scene& CreateScene(std::string name, bool live);
    void UnloadScene(Scene& scene);
    std::vector<Scene*> liveScenes() const;

    GameObject* CreateObject(std::string name, Scene* scene = nullptr);

    void Destroy(Object* target);
    void DestroyImmediate(Object* target);
    void DontDestroyOnLoad(GameObject* target);
    // Copies a tree of objects with all their components and fields; references inside the tree point into
    // the copy. The creation steps of the copy run after the whole copy is built.
    GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
    // Copies the roots of a scene into `scene`, names and placements unchanged, references between the
    // roots pointing into the copies. Every object of every copy exists before the first creation step runs.
    std::vector<GameObject*> InstantiateScene(const std::vector<GameObject*>& roots, Scene& scene);

    // Destroys every object of the active scene except the surviving ones and builds the named scene with
    // the loader, when one is set. During a frame or a callback, where the caller may be one of the objects
    // that go, the old objects go the deferred way: gone at once, torn down at the end of the frame.
    using SceneLoader = std::function<bool(const std::string& name, World& world, Scene& scene)>;
    void SetSceneLoader(SceneLoader loader) { sceneLoader_ = std::move(loader); }
    bool LoadScene(const std::string& name);

    GameObject* Find(std::string_view name) const;
    // Depth first over the live scenes, in root order.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        for (Scene* scene : liveScenes())
            for (GameObject* root : scene->roots())
                for (T* c : root->GetComponentsInChildren<T>(includeInactive)) found.push_back(c);
        return found;
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Scene* scene : liveScenes())
            for (GameObject* root : scene->roots())
                if (T* c = root->GetComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }

    // Frame phases, called by the engine's frame loop in its order, between SetInFrame(true) and (false).
    void SetInFrame(bool inFrame) { inFrame_ = inFrame; }
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void RunQuit();
    // Carries out the destructions asked for during the frame.
    void FlushDestroyed();
    // Destroys everything, running the disable and destroy steps.
    void DestroyAll();

    // Calls one behaviour callback; an exception is logged with the object's name and swallowed.
    template <class C, class F>
    static void Call(C& component, const char* callback, F&& invoke) {
        struct Depth {
            Depth() { ++callDepth_; }
            ~Depth() { --callDepth_; }
        } depth;
        try {
            invoke(component);
        } catch (...) {
            ReportFailure(component, callback, std::current_exception());
        }
    }
    // Calls `visit` on every live behaviour, in the order they went live.
    template <class F>
    void ForEachLiveBehaviour(F&& visit) {
        ++walkDepth_;
        for (size_t i = 0, n = live_.size(); i < n; ++i)
            if (Behaviour* behaviour = live_[i]) visit(*behaviour);
        EndWalk();
    }

    size_t objectCount() const { return objects_.size(); }
    size_t liveBehaviourCount() const { return live_.size() - holes_; }
    // Whether a destruction waits for the end of the frame: until then its objects are no longer alive, yet
    // still here.
    bool HasQueuedDestructions() const { return !destroyQueue_.empty(); }

    // Internal steps used by GameObject and Transform.
    Component* Attach(GameObject& owner, std::unique_ptr<Component> component);
    void SetActive(GameObject& target, bool active);
    void SetEnabled(Component& component, bool enabled);
    void OnHierarchyChanged(GameObject& moved);

private:
    static void ReportFailure(const Component& component, const char* callback, std::exception_ptr failure);

    bool ShouldBeCreated(const Component& c) const;
    bool ShouldBeLive(const Component& c) const;
    // Brings the lifecycle of the components under `root` up to date: creation steps first, then enables
    // and disables, top-down.
    void RefreshSubtree(GameObject& root);
    // The same for components listed top-down.
    void RefreshComponents(const std::vector<Handle>& handles);
    void Refresh(Component& component, bool allowCreate, bool allowEnableChange);
    void GoLive(Component& component);
    void StopLive(Component& component);
    void RecomputeActive(GameObject& root);

    void RetireComponent(Component& component);
    // Retires `root` and everything below it, listing the objects top-down in `retired` when given.
    void RetireSubtree(GameObject& root, std::vector<GameObject*>* retired = nullptr);
    void Queue(Object& target);
    void Unqueue(Object& target);
    void DestroyComponentNow(Component& component);
    void DestroyObjectNow(GameObject& target);
    void DestroyRootsNow(Scene& scene);
    void Release(GameObject& target);
    void MoveToScene(GameObject& root, Scene& scene);
    void EndWalk();
    void CompactIfIdle();

    GameObject* NewObject(std::string name, Scene& scene, size_t components = 1);
    struct Copied;
    // Empty lists for a copy, in the storage the last copy left when there is one.
    std::unique_ptr<Copied> TakeCopied();
    // Copies `original` and everything below it into `copied`, each object active in the hierarchy as it
    // will be under a parent that is `parentActive`.
    GameObject* CopyTree(const GameObject& original, Scene& scene, bool parentActive, Copied& copied);
    void RemapInto(const Copied& copied);

    std::vector<std::unique_ptr<Scene>> scenes_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Behaviour*> live_;
    size_t holes_ = 0;
    int walkDepth_ = 0;
    bool inFrame_ = false;
    std::vector<Object*> destroyQueue_;
    SceneLoader sceneLoader_;
    // Storage of the lists a destruction and a copy make, kept for the next one: a level's thousands of
    // objects grew them anew each time. A nested destruction or copy takes none and makes its own.
    std::vector<GameObject*> spareSubtree_;
    std::unique_ptr<Copied> spareCopied_;
    static inline int callDepth_ = 0;  // callbacks running now, nested
};

// Shorthands on the current world.
inline void Destroy(Object* target) { World::Current().Destroy(target); }
inline void DestroyImmediate(Object* target) { World::Current().DestroyImmediate(target); }
inline void DontDestroyOnLoad(GameObject* target) { World::Current().DontDestroyOnLoad(target); }
inline GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false) {
    return World::Current().Instantiate(original, parent, worldPositionStays);
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return World::Current().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return World::Current().FindObjectsOfType<T>(includeInactive);
}

}  // namespace platform
