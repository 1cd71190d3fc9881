/*
 * Keeps game objects in one owning list and drives their components from creation to teardown. A
 * change of activity or hierarchy first recomputes the cached active flags, then goes through
 * Refresh, which compares a component's recorded state with the wanted one and calls back on a
 * difference. Live behaviours also hold a slot in live_, which the frame phases walk. Destruction
 * has two stages: retiring takes an object out of use, then callbacks and freeing follow, either
 * immediately or when FlushDestroyed works through the queue. Copies are built whole and have
 * their references redirected before they enter the same lifecycle.
 */
#include "platform/scene/World.h"

#include "platform/app/Log.h"
#include "platform/scene/FieldCopy.h"
#include "platform/scene/KindOf.h"

#include <algorithm>

namespace platform {

namespace {

World* currentWorld = nullptr;

// Value of updateSlot_ for a behaviour that has no entry in live_.
constexpr uint32_t NotListed = UINT32_MAX;

// Every component below `root`, top-down, as handles: callbacks may destroy any of them meanwhile.
void CollectComponents(GameObject& root, std::vector<Handle>& out) {
    for (const auto& c : root.components()) out.push_back(c->handle());
    for (Transform* child : root.transform()->children()) CollectComponents(*child->gameObject(), out);
}

// Lists raw pointers, parents before children, so the result is valid only while nothing in the
// subtree is freed.
void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.transform()->children()) CollectSubtree(*child->gameObject(), out);
}

}  // namespace

World::World() {
    if (currentWorld) Log::Warning("a second world was created; the newest one is current");
    currentWorld = this;
    // The order of these two is fixed: activeScene() and persistentScene() read scenes_ at index 0
    // and 1.
    scenes_.push_back(std::make_unique<Scene>("Main", true));
    scenes_.push_back(std::make_unique<Scene>("DontDestroyOnLoad", true));
}

World::~World() {
    // Runs while currentWorld is still set, so teardown callbacks can still use World::Current()
    // and the shorthands built on it.
    DestroyAll();
    // A newer world may have taken over the pointer, and it must stay current when an older one
    // goes.
    if (currentWorld == this) currentWorld = nullptr;
}

World& World::Current() {
    if (!currentWorld) throw std::logic_error("no world is running");
    return *currentWorld;
}

World* World::CurrentOrNull() { return currentWorld; }

Scene& World::CreateScene(std::string name, bool live) {
    scenes_.push_back(std::make_unique<Scene>(std::move(name), live));
    return *scenes_.back();
}

void World::UnloadScene(Scene& scene) {
    if (&scene == &activeScene() || &scene == &persistentScene()) {
        Log::Warning("the scene '" + scene.name() + "' cannot be unloaded");
        return;
    }
    // The objects go first because each holds a plain pointer to its scene. The caller's reference
    // dangles once the scene is erased.
    DestroyRootsNow(scene);
    std::erase_if(scenes_, [&](const auto& s) { return s.get() == &scene; });
}

std::vector<Scene*> World::liveScenes() const {
    std::vector<Scene*> live;
    for (const auto& scene : scenes_)
        if (scene->isLive()) live.push_back(scene.get());
    return live;
}

GameObject* World::NewObject(std::string name, Scene& scene, size_t components) {
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name), &scene, components));
    // The index is taken before the push, so objects_[worldIndex_] is the object itself; Release
    // relies on this to find it without a search.
    object->worldIndex_ = objects_.size();
    objects_.push_back(std::move(object));
    return objects_.back().get();
}

GameObject* World::CreateObject(std::string name, Scene* scene) {
    Scene& target = scene ? *scene : activeScene();
    GameObject* object = NewObject(std::move(name), target);
    target.roots_.push_back(object);
    return object;
}

// ---- lifecycle ----

bool World::ShouldBeCreated(const Component& c) const {
    // enabled_ is not asked for here, so a disabled component on an active object still gets its
    // OnCreate.
    const GameObject& owner = *c.gameObject_;
    return c.IsAlive() && owner.activeInHierarchy_ && owner.scene_->isLive();
}

// The conditions for creation are checked again because created_ stays set after the owner is
// deactivated or the component retired.
bool World::ShouldBeLive(const Component& c) const { return c.created_ && c.enabled_ && ShouldBeCreated(c); }

void World::Refresh(Component& c, bool allowCreate, bool allowEnableChange) {
    if (allowCreate && !c.created_ && ShouldBeCreated(c)) {
        // Set before the callback, so that a refresh started from inside OnCreate does not run it
        // a second time.
        c.created_ = true;
        Call(c, "OnCreate", [](Component& self) { self.OnCreate(); });
    }
    if (!allowEnableChange) return;
    // Worked out after OnCreate, since that callback may have changed enabled_ or the owner's
    // activity.
    bool wanted = ShouldBeLive(c);
    if (wanted && !c.live_)
        GoLive(c);
    else if (!wanted && c.live_)
        StopLive(c);
}

// The state and the slot are in place before OnEnable runs, so a component that disables itself
// there is stopped through the normal path. With three entries in live_, a new behaviour gets slot
// 3. Components that are not behaviours take no slot but still get OnEnable.
void World::GoLive(Component& c) {
    c.live_ = true;
    if (Behaviour* behaviour = c.AsBehaviour()) {
        behaviour->updateSlot_ = static_cast<uint32_t>(live_.size());
        live_.push_back(behaviour);
    }
    Call(c, "OnEnable", [](Component& self) { self.OnEnable(); });
}

void World::StopLive(Component& c) {
    c.live_ = false;
    if (Behaviour* behaviour = c.AsBehaviour(); behaviour && behaviour->updateSlot_ != NotListed) {
        // The entry is emptied rather than erased, which keeps the indices of a running walk and
        // the other behaviours' slots valid. Stopping B in [A, B, C] leaves [A, null, C] with one
        // hole, so liveBehaviourCount() gives 3 - 1 = 2.
        live_[behaviour->updateSlot_] = nullptr;
        behaviour->updateSlot_ = NotListed;
        ++holes_;
    }
    Call(c, "OnDisable", [](Component& self) { self.OnDisable(); });
}

void World::RefreshSubtree(GameObject& root) {
    std::vector<Handle> handles;
    CollectComponents(root, handles);
    RefreshComponents(handles);
}

// Two passes, so that an OnEnable called from the second one finds the whole list past its
// creation step. Each handle is resolved anew in both passes because an earlier callback may have
// destroyed its component.
void World::RefreshComponents(const std::vector<Handle>& handles) {
    for (Handle h : handles)
        if (auto* c = static_cast<Component*>(Object::Resolve(h))) Refresh(*c, true, false);
    for (Handle h : handles)
        if (auto* c = static_cast<Component*>(Object::Resolve(h))) Refresh(*c, false, true);
}

// Reads the parent's cached flag, so that one must be right already; the recursion therefore sets
// a parent before its children.
void World::RecomputeActive(GameObject& root) {
    Transform* parent = root.transform_->parent();
    bool parentActive = parent ? parent->gameObject()->activeInHierarchy_ : true;
    bool active = parentActive && root.activeSelf_;
    // Compares with the old flag and so must come before the assignment below: hostEpoch_ advances
    // only when the object goes from active to inactive, not on a repeated call.
    if (root.activeInHierarchy_ && !active) {
        for (const auto& c : root.components_)
            if (Behaviour* behaviour = c->AsBehaviour()) ++behaviour->hostEpoch_;
    }
    root.activeInHierarchy_ = active;
    for (Transform* child : root.transform_->children()) RecomputeActive(*child->gameObject());
}

// Takes ownership. A refused Transform is freed on return, so the caller must not keep a pointer
// to it.
Component* World::Attach(GameObject& owner, std::unique_ptr<Component> component) {
    if (KindOf<Transform>::Holds(*component)) {
        Log::Warning("'" + owner.name() + "' already has a Transform");
        return nullptr;
    }
    Component* raw = component.get();
    Handle handle = raw->handle();
    // The owner must be set before Refresh, because ShouldBeCreated reads the scene and activity
    // through it.
    raw->gameObject_ = &owner;
    owner.components_.push_back(std::move(component));
    Refresh(*raw, true, true);
    // The creation step may have destroyed the component again.
    return static_cast<Component*>(Object::Resolve(handle));
}

// The flag passed in is ignored. RecomputeActive reads activeSelf_, so the caller must have stored
// the new value there first.
void World::SetActive(GameObject& target, bool) { OnHierarchyChanged(target); }

// Likewise relies on enabled_ being updated beforehand. No creation is allowed here; a component
// without its OnCreate stays out of the live state.
void World::SetEnabled(Component& component, bool) {
    if (component.IsAlive()) Refresh(component, false, true);
}

void World::OnHierarchyChanged(GameObject& moved) {
    // The flags come first because the refresh decides from activeInHierarchy_ what to create,
    // enable or disable.
    RecomputeActive(moved);
    RefreshSubtree(moved);
}

// ---- destruction ----

void World::RetireComponent(Component& c) {
    // Ends the frame callbacks at once but leaves live_ on the component set, which is how the
    // later teardown knows that OnDisable is still due. Clearing the slot also keeps StopLive from
    // counting the same hole twice.
    if (Behaviour* behaviour = c.AsBehaviour(); behaviour && behaviour->updateSlot_ != NotListed) {
        live_[behaviour->updateSlot_] = nullptr;
        behaviour->updateSlot_ = NotListed;
        ++holes_;
    }
    c.Retire();
}

void World::RetireSubtree(GameObject& root, std::vector<GameObject*>* retired) {
    root.Retire();
    if (retired) retired->push_back(&root);
    for (const auto& c : root.components_) RetireComponent(*c);
    for (Transform* child : root.transform_->children()) RetireSubtree(*child->gameObject(), retired);
}

void World::Queue(Object& target) {
    target.queued_ = true;
    destroyQueue_.push_back(&target);
}

void World::Unqueue(Object& target) {
    if (!target.queued_) return;
    target.queued_ = false;
    // The entry is nulled, not erased, so the positions FlushDestroyed is stepping through do not
    // shift. The queued_ check above spares this linear search for targets that were not queued.
    std::replace(destroyQueue_.begin(), destroyQueue_.end(), &target, static_cast<Object*>(nullptr));
}

void World::Destroy(Object* target) {
    // A retired target is no longer alive, so destroying the same thing twice queues it once.
    if (!target || !target->IsAlive()) return;
    if (auto* object = dynamic_cast<GameObject*>(target)) {
        RetireSubtree(*object);
        Queue(*object);
    } else if (dynamic_cast<Transform*>(target)) {
        Log::Warning("a Transform cannot be destroyed on its own; destroy its object ('" +
                     static_cast<Transform*>(target)->name() + "')");
    } else if (auto* component = dynamic_cast<Component*>(target)) {
        RetireComponent(*component);
        Queue(*component);
    }
}

void World::DestroyImmediate(Object* target) {
    // This also turns away a target already queued by Destroy; its teardown stays with
    // FlushDestroyed.
    if (!target || !target->IsAlive()) return;
    if (auto* object = dynamic_cast<GameObject*>(target)) {
        DestroyObjectNow(*object);
    } else if (dynamic_cast<Transform*>(target)) {
        Log::Warning("a Transform cannot be destroyed on its own; destroy its object ('" +
                     static_cast<Transform*>(target)->name() + "')");
    } else if (auto* component = dynamic_cast<Component*>(target)) {
        DestroyComponentNow(*component);
    }
}

void World::DestroyComponentNow(Component& c) {
    RetireComponent(c);
    // The component is freed below, and a queue entry left behind would dangle.
    Unqueue(c);
    if (c.live_) {
        c.live_ = false;
        Call(c, "OnDisable", [](Component& self) { self.OnDisable(); });
    }
    // A component that never had its OnCreate gets no OnDestroy either. The flag is set before the
    // call so that OnDestroy runs once.
    if (c.created_ && !c.destroyed_) {
        c.destroyed_ = true;
        Call(c, "OnDestroy", [](Component& self) { self.OnDestroy(); });
    }
    // This frees the component, so `c` must not be used afterwards.
    std::erase_if(c.gameObject_->components_, [&](const auto& owned) { return owned.get() == &c; });
}

void World::DestroyObjectNow(GameObject& target) {
    // Moving the spare list out leaves the member empty, so a destruction started by a callback
    // below works on its own list instead of overwriting this one.
    std::vector<GameObject*> subtree = std::move(spareSubtree_);
    subtree.clear();
    RetireSubtree(target, &subtree);
    // Cut the tree loose first, so that nothing a callback destroys above it can take it down mid-walk.
    target.transform_->Detach();
    if (!destroyQueue_.empty()) {
        // Parts of the subtree may have been queued on their own earlier, such as a component
        // destroyed before its object. Their entries must go before Release frees them.
        for (GameObject* object : subtree) {
            Unqueue(*object);
            for (const auto& c : object->components_) Unqueue(*c);
        }
    }
    // OnDisable runs across the whole subtree before the first OnDestroy, and nothing is freed
    // until both passes are over, so a callback can still reach the other objects of the tree.
    for (GameObject* object : subtree)
        for (const auto& c : object->components_)
            if (c->live_) {
                c->live_ = false;
                Call(*c, "OnDisable", [](Component& self) { self.OnDisable(); });
            }
    for (GameObject* object : subtree)
        for (const auto& c : object->components_)
            if (c->created_ && !c->destroyed_) {
                c->destroyed_ = true;
                Call(*c, "OnDestroy", [](Component& self) { self.OnDestroy(); });
            }
    Release(target);
    spareSubtree_ = std::move(subtree);
}

void World::Release(GameObject& target) {
    // Releasing a child leaves this object's list of children as it is.
    for (Transform* child : target.transform_->children()) Release(*child->gameObject());
    // Read only after the children are released, since each release may move this object to
    // another slot. With [child, target], releasing the child moves the target from index 1 to 0.
    size_t index = target.worldIndex_;
    // Swapping with the last entry avoids shifting the list. Releasing B from [A, B, C, D] gives
    // [A, D, C], with D's worldIndex_ corrected to 1; the order of objects_ therefore means
    // nothing.
    std::swap(objects_[index], objects_.back());
    objects_[index]->worldIndex_ = index;
    objects_.pop_back();
}

void World::FlushDestroyed() {
    // Goes by index and reads the size each round because teardown callbacks may queue more
    // targets, which are then handled in the same flush.
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        Object* target = destroyQueue_[i];
        if (!target) continue;
        // The entry and the flag are cleared first, so the Unqueue inside the teardown returns
        // without searching.
        destroyQueue_[i] = nullptr;
        target->queued_ = false;
        if (auto* object = dynamic_cast<GameObject*>(target))
            DestroyObjectNow(*object);
        else
            DestroyComponentNow(*static_cast<Component*>(target));
    }
    destroyQueue_.clear();
    CompactIfIdle();
}

void World::DestroyRootsNow(Scene& scene) {
    // Every root is retired before any callback runs, so no callback can destroy one under this walk.
    auto roots = scene.roots();
    for (GameObject* root : roots) RetireSubtree(*root);
    for (GameObject* root : roots) DestroyObjectNow(*root);
}

void World::DestroyAll() {
    for (auto& scene : scenes_) DestroyRootsNow(*scene);
    // Handles what teardown callbacks may have queued and closes the holes left in live_.
    FlushDestroyed();
}

void World::DontDestroyOnLoad(GameObject* target) {
    if (!target || !target->IsAlive()) return;
    // The whole tree moves, even when the target is a child deep inside it, because a tree shares
    // one scene.
    GameObject& root = *target->transform_->root()->gameObject();
    if (root.scene_ != &persistentScene()) MoveToScene(root, persistentScene());
}

void World::MoveToScene(GameObject& root, Scene& scene) {
    // Detached while scene_ still names the old scene and attached again only after every object
    // names the new one.
    root.transform_->Detach();
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    for (GameObject* object : subtree) object->scene_ = &scene;
    root.transform_->AttachTo(nullptr, SIZE_MAX);
}

bool World::LoadScene(const std::string& name) {
    // callDepth_ covers callbacks that run outside a frame, where the caller may equally be among
    // the objects to go.
    if (inFrame_ || callDepth_ > 0) {
        auto roots = activeScene().roots();
        for (GameObject* root : roots) Destroy(root);
    } else {
        DestroyRootsNow(activeScene());
    }
    // The Scene object is reused under a new name, so references to it stay valid and it keeps
    // index 0.
    activeScene().name_ = name;
    // Without a loader the old objects are gone all the same; only the result tells the caller
    // that nothing was built.
    if (!sceneLoader_) {
        Log::Warning("no scene loader is set; the scene '" + name + "' stays empty");
        return false;
    }
    return sceneLoader_(name, *this, activeScene());
}

// ---- copies ----

struct World::Copied {
    // Pairs of original and copy, for objects, transforms and the other components; RemapInto
    // looks references up here.
    CopyList copies;
    std::vector<Component*> remapped;  // every copied component but the transforms, which refer to nothing
    std::vector<Handle> created;       // every component of the copy, top-down, for its creation steps
};

std::unique_ptr<World::Copied> World::TakeCopied() {
    // While a copy is in progress the spare is null, so an Instantiate made by one of its
    // callbacks allocates its own lists.
    std::unique_ptr<Copied> copied = spareCopied_ ? std::move(spareCopied_) : std::make_unique<Copied>();
    copied->copies.Clear();
    copied->remapped.clear();
    copied->created.clear();
    return copied;
}

GameObject* World::CopyTree(const GameObject& original, Scene& scene, bool parentActive, Copied& copied) {
    GameObject* copy = NewObject(original.name_, scene, original.components_.size());
    copy->tag_ = original.tag_;
    copy->layer_ = original.layer_;
    copy->activeSelf_ = original.activeSelf_;
    // Set directly during the build, so no RecomputeActive pass is needed. An object with
    // activeSelf_ on, copied under an inactive parent, gets false && true = false, and the value
    // is handed down to its children.
    copy->activeInHierarchy_ = parentActive && original.activeSelf_;
    copy->SetHideFlags(original.hideFlags());
    copied.copies.Add(original, *copy);
    copied.copies.Add(*original.transform_, *copy->transform_);
    copied.created.push_back(copy->transform_->handle());
    copy->transform_->localPosition_ = original.transform_->localPosition_;
    copy->transform_->localRotation_ = original.transform_->localRotation_;
    copy->transform_->localScale_ = original.transform_->localScale_;
    copy->transform_->children_.reserve(original.transform_->children_.size());
    for (const auto& component : original.components_) {
        // NewObject has already supplied the copy's transform, and components waiting for their
        // destruction are left out.
        if (component.get() == original.transform_ || !component->IsAlive()) continue;
        std::unique_ptr<Component> duplicate = component->NewOfSameType();
        CopyFields(*component, *duplicate);
        duplicate->gameObject_ = copy;
        copied.copies.Add(*component, *duplicate);
        // The pointer is noted before ownership moves on; the component itself stays where it is
        // in memory.
        copied.remapped.push_back(duplicate.get());
        copied.created.push_back(duplicate->handle());
        copy->components_.push_back(std::move(duplicate));
    }
    for (Transform* child : original.transform_->children()) {
        if (!child->gameObject()->IsAlive()) continue;
        GameObject* childCopy = CopyTree(*child->gameObject(), scene, copy->activeInHierarchy_, copied);
        childCopy->transform_->AttachTo(copy->transform_, SIZE_MAX);
    }
    return copy;
}

void World::RemapInto(const Copied& copied) {
    for (Component* component : copied.remapped) RemapReferences(*component, copied.copies);
}

GameObject* World::Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original || !original->IsAlive()) {
        Log::Warning("Instantiate was given a missing or destroyed object");
        return nullptr;
    }
    // A parent may be retired yet still in memory until the flush, so a null check alone would not
    // do.
    if (parent && !parent->gameObject()->IsAlive()) {
        Log::Warning("Instantiate was given a destroyed parent for '" + original->name() + "'");
        return nullptr;
    }
    Scene& scene = parent ? *parent->gameObject()->scene_ : activeScene();
    std::unique_ptr<Copied> copied = TakeCopied();
    GameObject* copy = CopyTree(*original, scene, parent ? parent->gameObject()->activeInHierarchy_ : true, *copied);
    // Only the top object is renamed; the objects below it keep their names, so paths of child
    // names still work.
    copy->name_ += "(Clone)";
    copy->instantiatedFrom_ = original->handle();
    // Has to wait for the complete tree, since a field may refer to an object copied later, and
    // has to precede the creation steps, which may already use the references.
    RemapInto(*copied);

    // Under a parent the copy keeps its local placement unless asked otherwise; at the root it takes the
    // original's place in the world.
    Transform& t = *copy->transform_;
    // Attached only once the tree is complete, so a parent inside the original's own subtree does
    // not make the copy include itself.
    t.AttachTo(parent, SIZE_MAX);
    if (!parent || worldPositionStays) {
        const Transform& from = *original->transform_;
        // Follows AttachTo because the local values are worked out under the current parent. An
        // original at local (1, 0, 0) below an unrotated, unscaled parent at (10, 0, 0) lands at
        // (11, 0, 0) when copied to the root.
        t.SetWorldPlacement(from.position(), from.rotation(), from.lossyScale());
    }
    RefreshComponents(copied->created);
    // Handed back only after the callbacks, which may have made copies of their own while `copied`
    // was in use.
    spareCopied_ = std::move(copied);
    return copy;
}

std::vector<GameObject*> World::InstantiateScene(const std::vector<GameObject*>& roots, Scene& scene) {
    Copied copied;
    std::vector<GameObject*> copies;
    for (GameObject* root : roots) {
        // Missing and destroyed roots are skipped, so the result can be shorter than `roots` and
        // its indices need not match.
        if (!root || !root->IsAlive()) continue;
        GameObject* copy = CopyTree(*root, scene, true, copied);
        copy->transform_->AttachTo(nullptr, SIZE_MAX);
        copies.push_back(copy);
    }
    RemapInto(copied);
    RefreshComponents(copied.created);
    return copies;
}

// ---- frame phases ----

void World::EndWalk() {
    --walkDepth_;
    CompactIfIdle();
}

void World::CompactIfIdle() {
    // Moving entries under a walk would make it skip or repeat behaviours, so with nested walks
    // only the end of the outermost one compacts.
    if (walkDepth_ > 0 || holes_ == 0) return;
    size_t kept = 0;
    for (Behaviour* behaviour : live_) {
        if (!behaviour) continue;
        behaviour->updateSlot_ = static_cast<uint32_t>(kept);
        // Closes the gaps in place and keeps the order: [A, null, C] becomes [A, C], with C's slot
        // going from 2 to 1. `kept` never passes the read position, so no unread entry is
        // overwritten.
        live_[kept++] = behaviour;
    }
    live_.resize(kept);
    holes_ = 0;
}

namespace {

// Runs Start the first time a behaviour is reached; false when the behaviour stopped being live meanwhile.
bool EnsureStarted(Behaviour& behaviour, bool& started) {
    if (started) return true;
    // Set before the call, so a Start that throws is logged and not tried again.
    started = true;
    Handle handle = behaviour.handle();
    World::Call(behaviour, "Start", [](Behaviour& self) { self.Start(); });
    // Start may have destroyed the behaviour, so neither it nor `started`, which lies inside it,
    // is touched again before the handle is resolved.
    auto* still = static_cast<Behaviour*>(Object::Resolve(handle));
    return still && still->isActiveAndEnabled();
}

}  // namespace

void World::RunFixedUpdate() {
    ForEachLiveBehaviour([](Behaviour& b) {
        if (EnsureStarted(b, b.started_)) Call(b, "FixedUpdate", [](Behaviour& self) { self.FixedUpdate(); });
    });
}

void World::RunUpdate() {
    ForEachLiveBehaviour([](Behaviour& b) {
        if (EnsureStarted(b, b.started_)) Call(b, "Update", [](Behaviour& self) { self.Update(); });
    });
}

void World::RunLateUpdate() {
    ForEachLiveBehaviour([](Behaviour& b) {
        // Does not run Start itself. A behaviour enabled during the Update walk is in the list by
        // now but is passed over until a fixed or normal update has started it.
        if (b.started_) Call(b, "LateUpdate", [](Behaviour& self) { self.LateUpdate(); });
    });
}

void World::RunQuit() {
    // Reaches live behaviours whether or not they have had their Start.
    ForEachLiveBehaviour([](Behaviour& b) { Call(b, "OnQuit", [](Behaviour& self) { self.OnQuit(); }); });
}

GameObject* World::Find(std::string_view name) const {
    for (Scene* scene : liveScenes()) {
        for (GameObject* root : scene->roots()) {
            size_t slash = name.find('/');
            GameObject* found = nullptr;
            if (slash != std::string_view::npos) {
                // For "A/B/C" the root must be called "A", and "B/C" is then followed from its
                // transform.
                if (root->name() == name.substr(0, slash))
                    if (Transform* t = root->transform()->Find(name.substr(slash + 1))) found = t->gameObject();
            } else {
                root->WalkSubtree(false, [&](const GameObject& go) {
                    if (go.name() != name) return false;
                    found = const_cast<GameObject*>(&go);
                    return true;
                });
            }
            // A match that is retired or inactive does not end the search, which goes on with the
            // next root.
            if (found && found->IsAlive() && found->activeInHierarchy()) return found;
        }
    }
    return nullptr;
}

void World::ReportFailure(const Component& component, const char* callback, std::exception_ptr failure) {
    std::string what;
    try {
        // An exception_ptr cannot be inspected directly; rethrowing it here lets the handlers sort
        // out its type and message.
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "unknown exception";
    }
    std::string owner = component.gameObject() ? component.gameObject()->name() : "?";
    Log::Warning(std::string("exception in ") + callback + " of " + component.TypeName() + " on '" + owner +
                 "': " + what);
}

}  // namespace platform
