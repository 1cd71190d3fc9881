#pragma once
// Private to the physics world: Bullet's dynamics world, stepping only what can move.

#include "platform/physics/BulletBroadphase.h"
#include "platform/physics/BulletDispatch.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform::physics_internal {

// Sets of simulation objects, by their place in the world's object array, joined one pair at a time. Only
// the places joined since the last Clear are looked at, so that clearing costs nothing however many objects
// the world holds; a place never joined is a set of its own.
class ObjectSets {
public:
    void Clear(int places) {
        if (static_cast<int>(joinedIn_.size()) < places) {
            parent_.resize(places);
            island_.resize(places);
            joinedIn_.resize(places, 0);
            islandIn_.resize(places, 0);
        }
        if (++round_ == 0) {
            std::fill(joinedIn_.begin(), joinedIn_.end(), 0);
            std::fill(islandIn_.begin(), islandIn_.end(), 0);
            round_ = 1;
        }
        joined_.clear();
    }
    void Join(int a, int b) {
        a = Find(Take(a));
        b = Find(Take(b));
        if (a != b) parent_[std::max(a, b)] = std::min(a, b);
    }
    // The place that stands for the set of `place`.
    int Find(int place) {
        if (!Joined(place)) return place;
        while (parent_[place] != place) place = parent_[place] = parent_[parent_[place]];
        return place;
    }
    bool Joined(int place) const { return joinedIn_[place] == round_; }
    // Every place joined to another, in the order they were first joined.
    const std::vector<int>& joined() const { return joined_; }

    // The island a set was given, by the place that stands for it; -1 for none.
    int IslandOf(int root) const { return islandIn_[root] == round_ ? island_[root] : -1; }
    void SetIsland(int root, int island) {
        island_[root] = island;
        islandIn_[root] = round_;
    }

private:
    int Take(int place) {
        if (!Joined(place)) {
            joinedIn_[place] = round_;
            parent_[place] = place;
            joined_.push_back(place);
        }
        return place;
    }

    std::vector<int> parent_, island_;
    std::vector<uint32_t> joinedIn_, islandIn_;  // the round a place's entry was written in
    std::vector<int> joined_;
    uint32_t round_ = 0;
};

// One simulation island: bodies that touch, are jointed or are about to collide, through each other; the
// contacts and joints between them are solved together. Contacts with what does not move (the ground, a
// kinematic body) are solved after those between moving bodies: the solver meets best what it solves last,
// so a pile is held up rather than pressed into the ground.
struct Island {
    std::vector<btCollisionObject*> bodies;
    std::vector<btPersistentManifold*> manifolds;
    std::vector<btPersistentManifold*> supports;
    std::vector<btTypedConstraint*> constraints;
};

// Bullet's world, doing in each step only the work that concerns what can move: the awake bodies and the
// islands they belong to, kinematic bodies, and the triggers that ride on bodies. Bullet itself walks
// every body several times a step, and sorts all of them into islands, asleep or not; here a sleeping body
// costs nothing until something wakes it. What happens to a body is what Bullet does to it: the same
// damping, prediction, islands, sleeping and waking rules, solver and integration. Only the order in which
// an island's contacts reach the solver (see Island), and the iterations given to an island that can touch
// nothing, are this world's own.
//
// It overrides Bullet's own steps one by one, so it relies on what Bullet calls when, and on its dispatcher
// noting the pairs that join islands.
class IslandWorld final : public btDiscreteDynamicsWorld {
public:
    // The solver iterations of an island that can touch nothing: no contacts, and every body on a layer that
    // pairs with none (the limbs of the riders on a stretcher). Only its own joints hold it, and no contact
    // depends on how far they give meanwhile: three of Bullet's ten will do for chains no more than three
    // bodies deep from a kinematic one, as a rider's are. Limp bones are drawn at their lengths whatever the
    // joints allow.
    static constexpr int UntouchableIterations = 3;

    IslandWorld(Dispatcher& dispatcher, btBroadphaseInterface& broadphase, btConstraintSolver& solver,
                btCollisionConfiguration& configuration);

    // One step of `seconds`. `beforeStep` sees each awake body first, as it is before the step.
    template <class F> void Step(btScalar seconds, F&& beforeStep) {
        TakeStock();
        for (btRigidBody* body : awake_) beforeStep(*body);
        stepSimulation(seconds, 0, seconds);
    }
    // The dynamic bodies the last step could move: the awake ones and those in islands with them.
    const std::vector<btRigidBody*>& simulated() const { return simulated_; }
    // The contact manifolds of the last step with a side awake; the others are as they were.
    const std::vector<btPersistentManifold*>& awakeManifolds() const { return awakeManifolds_; }
    // Kinematic bodies, as of the last step, and the objects that ride on bodies: both always awake.
    const std::vector<btRigidBody*>& kinematic() const { return kinematic_; }
    const std::vector<btCollisionObject*>& followers() const { return followers_; }

    // Brings the object's broadphase box up to date. The box of an object that can start no pair (a carried
    // body, on a layer that touches nothing) matters to rays alone: it is left late until a ray that could
    // hit it asks for it (UpdateLateBoxes).
    void UpdateBox(btCollisionObject* o);
    // Brings the late boxes up to date when one of them is on a layer of `layers`.
    void UpdateLateBoxes(uint32_t layers);

    // Bullet's own version skips the one below, which would leave the body out of every step: this one goes
    // through it, with Bullet's filter for the body's kind.
    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;
    void addCollisionObject(btCollisionObject* o, int group, int mask) override;
    void removeCollisionObject(btCollisionObject* o) override;
    // Takes the objects out together, each as removeCollisionObject would, waking what they touched: one pass
    // over the overlapping pairs drops every pair they have and one sweep clears each list, where one by one
    // each object would search them all. The pairs that stay may be kept in another order.
    void RemoveTogether(const std::vector<btCollisionObject*>& objects);
    // As Bullet's own, but a joint keeps its place in the list of joints in its user id, so that leaving
    // takes no search of the whole list: a level's ragdolls leave with hundreds of joints.
    void addConstraint(btTypedConstraint* constraint, bool disableCollisionsBetweenLinkedBodies) override;
    void removeConstraint(btTypedConstraint* constraint) override;

    void updateAabbs() override;
    void applyGravity() override;
    void clearForces() override;
    void synchronizeMotionStates() override;
    void solveConstraints(btContactSolverInfo& info) override;

protected:
    void saveKinematicState(btScalar seconds) override;
    void predictUnconstraintMotion(btScalar seconds) override;
    void createPredictiveContacts(btScalar seconds) override;
    void calculateSimulationIslands() override;
    void integrateTransforms(btScalar seconds) override;
    void updateActivationState(btScalar seconds) override;

private:
    Dispatcher& dispatcher_;
    // The broadphase when it is ours and tells the objects that can start no pair; otherwise every box is
    // updated at once.
    const Broadphase* pairing_;
    std::vector<btCollisionObject*> late_;  // each marked by LateBox in its user index 3
    uint32_t lateLayers_ = 0;               // the layers of the late boxes' colliders
    uint64_t lateLayersAt_ = 0;             // GameObject::layerChanges() when they were last gathered
    // The rigid bodies in the world, dynamic and kinematic; each keeps its place here in its user index 2.
    std::vector<btRigidBody*> bodies_;
    std::vector<btRigidBody*> awake_, swept_, kinematic_, simulated_;
    // Objects of colliders that ride on bodies: moved with them, never asleep.
    std::vector<btCollisionObject*> followers_;
    ObjectSets sets_;
    std::vector<btPersistentManifold*> candidates_, awakeManifolds_;
    // The sets of the bodies a kinematic push woke in this step, each by the place that stands for it.
    std::vector<int> wokenSets_;
    bool wokeSleeping_ = false;    // the islands woke a body that slept at the start of the step
    std::vector<Island> islands_;  // the first islandCount_ are this step's
    size_t islandCount_ = 0;
    Island batch_;
    std::vector<char> leaving_;  // by place in the world's object array, during RemoveTogether

    // Takes a body out of bodies_.
    void Unlist(btRigidBody& body);
    void TakeStock();
    // Brings a late box up to date and unmarks it; the caller takes it off late_.
    void CatchUp(btCollisionObject* o);
    void ForgetLateBox(btCollisionObject* o);
    void JoinMoving(const btCollisionObject& a, const btCollisionObject& b);
    int NewIsland(int root);
    void GatherIslands();
    int IslandWith(const btCollisionObject& o);
    bool Wakeful(const btCollisionObject& sleeper);
    void SettleIslands();
    void GatherManifolds(bool all);
    void SortContacts();
    void SortJoints();
    void SolveIslands(const btContactSolverInfo& info);
    bool TouchesNothing(const Island& island) const;
    void SolveBatch(const btContactSolverInfo& info);
};

}  // namespace platform::physics_internal
