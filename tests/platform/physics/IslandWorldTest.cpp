// The physics world's own Bullet world, driven through Bullet directly. It overrides Bullet's steps one by
// one, so these are what a Bullet upgrade would break first: a body moves as in Bullet's own world, what
// sleeps costs nothing until a body, a joint or a kinematic push wakes it, and then its whole island moves.

#include "platform/physics/BulletBroadphase.h"
#include "platform/physics/BulletIslandWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace physics_test {
namespace {

using platform::physics_internal::Broadphase;
using platform::physics_internal::Dispatcher;
using platform::physics_internal::IslandWorld;
using platform::physics_internal::ObjectSets;

// At 0.02 s a step, the 0.5 s deactivation time the scenes set is about 25 steps at rest, and the
// default limit of 500 steps in RunUntilAsleep is 10 s.
constexpr btScalar Step = 0.02f;

// Only the state of a sleeping island counts. A body that merely wants to deactivate, because
// others in its island still move, is reported as awake.
bool Asleep(const btCollisionObject& o) { return o.getActivationState() == ISLAND_SLEEPING; }

// A world with gravity and a static ground with its top at y = 0: the island world, or Bullet's own for
// comparison. Bodies are boxes of 1 m.
class Scene {
public:
    // With BulletsOwn, islands_ stays null and the dispatcher is Bullet's plain one, so islands(),
    // dispatcher(), Simulated() and RemoveTogether() may be called only on a scene made with
    // Islands.
    enum Kind { Islands, BulletsOwn };

    // Bullet's broadphase, or the physics world's, which tells the objects that can start no pair.
    enum Pairing { BulletsPairing, OurPairing };

    // gDeactivationTime is a global of Bullet's, so its old value is saved before the body of the
    // constructor changes it.
    explicit Scene(Kind kind = Islands, Pairing pairing = BulletsPairing)
        : savedDeactivationTime_(gDeactivationTime),
          broadphase_(pairing == OurPairing ? std::make_unique<Broadphase>()
                                            : std::make_unique<btDbvtBroadphase>()) {
        // As the physics world sets it.
        gDeactivationTime = 0.5f;
        if (kind == Islands) {
            // The dispatcher is held by its own type until the island world has taken a reference
            // to it, since dispatcher_ is declared as Bullet's base class. Moving the pointers
            // afterwards does not move the objects, so that reference and islands_ stay valid.
            auto dispatcher = std::make_unique<Dispatcher>(&configuration_);
            auto world = std::make_unique<IslandWorld>(*dispatcher, *broadphase_, solver_, configuration_);
            islands_ = world.get();
            dispatcher_ = std::move(dispatcher);
            world_ = std::move(world);
        } else {
            dispatcher_ = std::make_unique<btCollisionDispatcher>(&configuration_);
            world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), &solver_,
                                                               &configuration_);
        }
        world_->setGravity({0, -9.81f, 0});
        ground_.setCollisionShape(&groundShape_);
        // The ground is a box with a half height of 0.5, so a centre at -0.5 puts its top at 0,
        // and a 1 m box at rest on it has its centre at y = 0.5.
        ground_.setWorldTransform(btTransform(btQuaternion::getIdentity(), {0, -0.5f, 0}));
        ground_.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        // The ground goes in before any body, which is why Order() can count it as 0.
        world_->addCollisionObject(&ground_);
    }
    ~Scene() {
        // Removing a joint also takes it off the lists its two bodies keep, so this comes first,
        // while world, joints and bodies all exist.
        for (auto& joint : joints_) world_->removeConstraint(joint.get());
        world_.reset();
        // Scenes in one test are destroyed in the reverse order of their making: the later ones
        // put back 0.5, which they found, and the first one puts back the value from before the
        // test.
        gDeactivationTime = savedDeactivationTime_;
    }

    // A dynamic box of `mass`, or a kinematic one for mass 0; with a filter group and mask when given.
    btRigidBody& Box(const btVector3& at, btScalar mass = 1, int group = 0, int mask = 0) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) box_.calculateLocalInertia(mass, inertia);
        // The motion state must exist before the body, which takes its starting place from it. It
        // is also how the tests move a kinematic body later: Bullet reads the new place from there
        // in the next step.
        motions_.push_back(
            std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at)));
        bodies_.push_back(std::make_unique<btRigidBody>(mass, motions_.back().get(), &box_, inertia));
        btRigidBody& body = *bodies_.back();
        if (mass == 0) {
            body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // Bullet's setActivationState leaves this state alone once it is set, so setting it
            // before the body is added keeps later calls from putting the body to sleep.
            body.setActivationState(DISABLE_DEACTIVATION);
        }
        // Without a group Bullet picks group and mask itself, by whether the body is static or
        // dynamic. A mask given with group 0 is ignored.
        if (group)
            world_->addRigidBody(&body, group, mask);
        else
            world_->addRigidBody(&body);
        // Entries stay after a removal, so the numbers Order() gives do not shift when objects
        // leave the world.
        madeInOrder_.push_back(&body);
        return body;
    }
    // The pivots are in each body's own frame. For boxes 2 m apart along x, (1, 0, 0) in the left
    // one and (-1, 0, 0) in the right one are the same point midway. Both turn about z.
    void Hinge(btRigidBody& a, btRigidBody& b, const btVector3& pivotInA, const btVector3& pivotInB) {
        joints_.push_back(std::make_unique<btHingeConstraint>(a, b, pivotInA, pivotInB, btVector3(0, 0, 1),
                                                              btVector3(0, 0, 1)));
        // The true turns off collisions between the two jointed bodies, so a contact cannot stand
        // in for the joint.
        world_->addConstraint(joints_.back().get(), true);
    }
    // The body leaves the world but stays owned by the scene, so references to it remain valid.
    // RunUntilAsleep still looks at it, and would wait in vain for one removed while awake.
    void Remove(btRigidBody& body) { world_->removeRigidBody(&body); }
    void SolverIterations(int iterations) { world_->getSolverInfo().m_numIterations = iterations; }
    // An object that rides on a body, as a trigger does: kinematic, never asleep, passed through.
    btCollisionObject& Follower(const btVector3& at) {
        followers_.push_back(std::make_unique<btCollisionObject>());
        btCollisionObject& o = *followers_.back();
        o.setCollisionShape(&box_);
        o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                            btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o.setActivationState(DISABLE_DEACTIVATION);
        // A plain collision object has no motion state, so it is placed, and later moved, by
        // setting its transform directly.
        o.setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        world_->addCollisionObject(&o);
        madeInOrder_.push_back(&o);
        return o;
    }
    // The static type of the argument picks the overload. A body held as a btCollisionObject would
    // land here, so the tests upcast it to btRigidBody first.
    void Remove(btCollisionObject& o) { world_->removeCollisionObject(&o); }
    void RemoveTogether(const std::vector<btCollisionObject*>& objects) { islands_->RemoveTogether(objects); }
    // The objects in the world, in the world's order, each as the place it was made in (the ground is 0,
    // then the bodies and followers in the order they were made).
    std::vector<int> Order() const {
        std::vector<const btCollisionObject*> made{&ground_};
        for (const auto& o : madeInOrder_) made.push_back(o);
        std::vector<int> order;
        const btCollisionObjectArray& objects = world_->getCollisionObjectArray();
        // An object that was not made by the scene would get a number one past the last.
        for (int i = 0; i < objects.size(); ++i)
            order.push_back(static_cast<int>(std::find(made.begin(), made.end(), objects[i]) - made.begin()));
        return order;
    }
    // Whether the broadphase holds a pair with `o`.
    bool Paired(const btCollisionObject& o) {
        btOverlappingPairCache& pairs = *world_->getBroadphase()->getOverlappingPairCache();
        for (int i = 0; i < pairs.getNumOverlappingPairs(); ++i) {
            const btBroadphasePair& pair = pairs.getOverlappingPairArray()[i];
            if (pair.m_pProxy0->m_clientObject == &o || pair.m_pProxy1->m_clientObject == &o) return true;
        }
        return false;
    }

    // One step; the island world also tells which bodies it found awake before it.
    void Run(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            // Cleared before each step, so after a run of several steps the list tells about the
            // last one only.
            awakeBefore.clear();
            // For Bullet's own world, a limit of 0 substeps makes stepSimulation take exactly one
            // step of the length given, with no time carried over. That keeps the two worlds in
            // step with each other.
            if (islands_)
                islands_->Step(Step, [&](btRigidBody& body) { awakeBefore.push_back(&body); });
            else
                world_->stepSimulation(Step, 0, Step);
        }
    }
    // Steps until every dynamic body sleeps; false when they do not within `steps`.
    bool RunUntilAsleep(int steps = 500) {
        // At least one step is run before the first look, so bodies that are asleep already still
        // cost one step.
        for (int i = 0; i < steps; ++i) {
            Run();
            // Kinematic bodies are passed over because they are kept from deactivating and would
            // never count as asleep. Followers are not in bodies_ and so are not waited for
            // either.
            if (std::all_of(bodies_.begin(), bodies_.end(),
                            [](auto& b) { return b->isKinematicObject() || Asleep(*b); }))
                return true;
        }
        return false;
    }

    IslandWorld& islands() { return *islands_; }
    // The cast holds only for a scene made with Islands, where the constructor put a Dispatcher
    // there.
    const Dispatcher& dispatcher() const { return static_cast<const Dispatcher&>(*dispatcher_); }
    bool Simulated(const btRigidBody& body) const {
        const std::vector<btRigidBody*>& simulated = islands_->simulated();
        return std::find(simulated.begin(), simulated.end(), &body) != simulated.end();
    }

    std::vector<btRigidBody*> awakeBefore;

private:
    // The order of the members matters: what the world refers to is declared before it, so it is
    // built earlier and destroyed later.
    btScalar savedDeactivationTime_;
    btDefaultCollisionConfiguration configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    // Held as Bullet's class, from which the physics world's broadphase derives, so that either
    // can be put here.
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    // One shape serves all the boxes and followers. These are half extents, hence 1 m boxes.
    btBoxShape box_{{0.5f, 0.5f, 0.5f}};
    btBoxShape groundShape_{{20, 0.5f, 20}};
    btCollisionObject ground_;
    std::vector<std::unique_ptr<btMotionState>> motions_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<std::unique_ptr<btTypedConstraint>> joints_;
    std::vector<std::unique_ptr<btCollisionObject>> followers_;
    std::vector<const btCollisionObject*> madeInOrder_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    IslandWorld* islands_ = nullptr;
};

TEST(IslandWorld, ABodyMovesAsInBulletsOwnWorldStepForStep) {
    Scene ours, bullets(Scene::BulletsOwn);
    // A box thrown spinning at the ground, damped: it flies, lands, tumbles and comes to rest.
    btRigidBody& a = ours.Box({0, 3, 0});
    btRigidBody& b = bullets.Box({0, 3, 0});
    for (btRigidBody* body : {&a, &b}) {
        body->setLinearVelocity({2, 1, 0.5f});
        body->setAngularVelocity({1, 4, -2});
        body->setDamping(0.1f, 0.2f);
    }
    // 200 steps are 4 s. Comparing after each one names the first step at which the worlds part,
    // and the activation state is compared too, so the body must also grow drowsy and fall asleep
    // at the same step.
    for (int step = 0; step < 200; ++step) {
        ours.Run();
        bullets.Run();
        ASSERT_LT((a.getWorldTransform().getOrigin() - b.getWorldTransform().getOrigin()).length(), 1e-4f)
            << "at step " << step;
        ASSERT_LT(a.getWorldTransform().getRotation().angleShortestPath(b.getWorldTransform().getRotation()),
                  1e-3f)
            << "at step " << step;
        ASSERT_EQ(a.getActivationState(), b.getActivationState()) << "at step " << step;
    }
    EXPECT_NEAR(a.getWorldTransform().getOrigin().y(), 0.5f, 0.05f) << "it landed";
}

TEST(IslandWorld, SleepingBodiesAreLeftOutOfTheStepUntilOneIsWoken) {
    Scene scene;
    std::vector<btRigidBody*> boxes;
    // The boxes are 3 m apart, so no two touch, and each starts 0.1 m above its resting height.
    for (float x : {-3.0f, 0.0f, 3.0f}) boxes.push_back(&scene.Box({x, 0.6f, 0}));
    ASSERT_TRUE(scene.RunUntilAsleep());
    std::vector<btVector3> rest;
    for (btRigidBody* box : boxes) rest.push_back(box->getWorldTransform().getOrigin());

    scene.Run(100);
    EXPECT_TRUE(scene.awakeBefore.empty());
    EXPECT_TRUE(scene.islands().simulated().empty());
    EXPECT_TRUE(scene.islands().awakeManifolds().empty());
    // The comparison is exact, with no tolerance: a body left out of the step is not integrated at
    // all, so not even rounding may change its place.
    for (size_t i = 0; i < boxes.size(); ++i)
        EXPECT_EQ(boxes[i]->getWorldTransform().getOrigin(), rest[i]) << "gravity left box " << i << " alone";

    boxes[1]->activate();
    scene.Run();
    // The list is gathered before the step, so it shows what activate() did and not what the step
    // itself woke.
    EXPECT_EQ(scene.awakeBefore, std::vector<btRigidBody*>{boxes[1]});
    EXPECT_TRUE(scene.Simulated(*boxes[1]));
    EXPECT_FALSE(scene.Simulated(*boxes[0])) << "a box apart from the woken one is another island";
    EXPECT_FALSE(scene.Simulated(*boxes[2]));
    EXPECT_FALSE(scene.islands().awakeManifolds().empty()) << "the woken box's contact with the ground";
}

TEST(IslandWorld, AStackWakesAsOneIslandAndFallsAsleepAsOne) {
    Scene scene;
    std::vector<btRigidBody*> stack;
    for (float y : {0.5f, 1.5f, 2.5f}) stack.push_back(&scene.Box({0, y, 0}));
    ASSERT_TRUE(scene.RunUntilAsleep());

    // Only the top box is woken. The two below can become awake only through the contacts that tie
    // the stack together.
    stack[2]->activate();
    scene.Run();
    for (btRigidBody* box : stack) {
        EXPECT_TRUE(scene.Simulated(*box)) << "the whole stack moves with its top";
        EXPECT_FALSE(Asleep(*box));
    }
    int steps = 0;
    while (!Asleep(*stack[0]) && steps < 500) {
        scene.Run();
        ++steps;
        // An island sleeps only when all its bodies are ready to, so in no step may one box be
        // asleep while another is awake.
        EXPECT_EQ(Asleep(*stack[1]), Asleep(*stack[0])) << "at step " << steps;
        EXPECT_EQ(Asleep(*stack[2]), Asleep(*stack[0])) << "at step " << steps;
    }
    EXPECT_TRUE(Asleep(*stack[0]));
}

TEST(IslandWorld, ABodyWakesTheSleepingOneItRunsInto) {
    Scene scene;
    btRigidBody& sleeper = scene.Box({0, 0.5f, 0});
    btRigidBody& runner = scene.Box({-4, 0.5f, 0});
    ASSERT_TRUE(scene.RunUntilAsleep());
    btVector3 rest = sleeper.getWorldTransform().getOrigin();

    // Without friction the ground does not slow the runner. At 8 m/s it goes 0.16 m a step and
    // closes the 3 m between the faces in about 19 steps, well within the 60 run below.
    runner.setFriction(0);
    runner.setLinearVelocity({8, 0, 0});
    // Setting a velocity does not wake a sleeping body, so it has to be activated as well.
    runner.activate();
    scene.Run(60);
    EXPECT_FALSE(Asleep(sleeper));
    EXPECT_GT(sleeper.getWorldTransform().getOrigin().x(), rest.x() + 0.1f) << "it was pushed";
}

TEST(IslandWorld, AKinematicBodyWakesWhatItPushesAndIsNeverSimulated) {
    Scene scene;
    btRigidBody& sleeper = scene.Box({0, 0.5f, 0});
    btRigidBody& pusher = scene.Box({-2.5f, 0.5f, 0}, 0);
    ASSERT_TRUE(scene.RunUntilAsleep());
    btVector3 rest = sleeper.getWorldTransform().getOrigin();

    // The pusher moves 0.05 m a step. Its front face starts at x = -2 and the sleeper's near face
    // is at -0.5, so they meet at about step 30, and the other 30 steps push.
    for (int step = 1; step <= 60; ++step) {
        btTransform at(btQuaternion::getIdentity(), {-2.5f + 0.05f * static_cast<float>(step), 0.5f, 0});
        pusher.getMotionState()->setWorldTransform(at);
        scene.Run();
        EXPECT_FALSE(scene.Simulated(pusher));
    }
    const std::vector<btRigidBody*>& kinematic = scene.islands().kinematic();
    EXPECT_EQ(kinematic, std::vector<btRigidBody*>{&pusher});
    EXPECT_FALSE(Asleep(sleeper));
    EXPECT_GT(sleeper.getWorldTransform().getOrigin().x(), rest.x() + 0.2f) << "it was pushed along";
}

// A chain of two boxes hinged to a kinematic one swings down from level, on a layer of its own: one that
// touches the others, or one that touches nothing.
std::vector<btRigidBody*> SwingingChain(Scene& scene, int mask) {
    constexpr int Group = 1 << 12;
    // The first hinge is at (1, 8) and the chain reaches about 3.5 m from it, so it stays above y
    // = 4. Even with a mask that includes the ground no contact arises, and only the iterations
    // can make the chains differ.
    btRigidBody& holder = scene.Box({0, 8, 0}, 0, Group, mask);
    btRigidBody& upper = scene.Box({2, 8, 0}, 1, Group, mask);
    btRigidBody& lower = scene.Box({4, 8, 0}, 1, Group, mask);
    scene.Hinge(holder, upper, {1, 0, 0}, {-1, 0, 0});
    scene.Hinge(upper, lower, {1, 0, 0}, {-1, 0, 0});
    return {&upper, &lower};
}

TEST(IslandWorld, AnIslandThatCanTouchNothingIsSolvedWithFewerIterations) {
    constexpr int TouchesNothing = 1 << 3;  // a group no object is in
    // The physics world's broadphase is needed here, since it is the one that tells which objects
    // can start no pair.
    Scene untouchable(Scene::Islands, Scene::OurPairing), fewer(Scene::Islands, Scene::OurPairing),
        all(Scene::Islands, Scene::OurPairing);
    // This world is told to use the reduced count for everything, while its chain may touch the
    // others. If the untouchable chain is solved with that count, the two must move alike.
    fewer.SolverIterations(IslandWorld::UntouchableIterations);
    std::vector<btRigidBody*> chain = SwingingChain(untouchable, TouchesNothing);
    std::vector<btRigidBody*> likeIt = SwingingChain(fewer, btBroadphaseProxy::AllFilter);
    std::vector<btRigidBody*> unlikeIt = SwingingChain(all, btBroadphaseProxy::AllFilter);
    float apart = 0;
    for (int step = 0; step < 30; ++step) {
        for (Scene* scene : {&untouchable, &fewer, &all}) scene->Run();
        for (size_t i = 0; i < chain.size(); ++i) {
            btVector3 at = chain[i]->getWorldTransform().getOrigin();
            ASSERT_LT((at - likeIt[i]->getWorldTransform().getOrigin()).length(), 1e-6f)
                << "at step " << step;
            // The largest distance over the whole run is kept, so the check below does not depend
            // on how far apart the chains are in the last step.
            apart = std::max(apart, (at - unlikeIt[i]->getWorldTransform().getOrigin()).length());
        }
    }
    EXPECT_GT(apart, 1e-4f) << "a chain solved with all the iterations moves otherwise";
    EXPECT_LT(chain[1]->getWorldTransform().getOrigin().y(), 7) << "it swung down";
}

TEST(IslandWorld, ASleepingBodyOnAKinematicOneStandingStillKeepsItsContactsUntested) {
    Scene scene;
    btRigidBody& carrier = scene.Box({0, 0.5f, 0}, 0);
    btRigidBody& load = scene.Box({0, 1.5f, 0});
    ASSERT_TRUE(scene.RunUntilAsleep());
    // The manifold belongs to the dispatcher and lives as long as the pair does. The load stays on
    // its carrier throughout, so the pointer can be kept across steps.
    const btPersistentManifold* contact = nullptr;
    for (int i = 0; i < scene.dispatcher().getNumManifolds(); ++i) {
        const btPersistentManifold* m = scene.dispatcher().getManifoldByIndexInternal(i);
        // Bullet may put the two bodies in either order, so both are tried.
        bool loadOnIt = (m->getBody0() == &load && m->getBody1() == &carrier) ||
                        (m->getBody0() == &carrier && m->getBody1() == &load);
        if (loadOnIt) contact = m;
    }
    ASSERT_NE(contact, nullptr);
    ASSERT_GT(contact->getNumContacts(), 0);
    // Every test of a pair refreshes its points, and each refresh ages them by one.
    auto age = [&] { return contact->getContactPoint(0).m_lifeTime; };
    auto worked = [&] {
        const std::vector<btPersistentManifold*>& list = scene.dispatcher().worked();
        return std::find(list.begin(), list.end(), contact) != list.end();
    };
    int agedBefore = age();

    scene.Run(10);
    EXPECT_EQ(age(), agedBefore) << "the pair was not tested";
    EXPECT_TRUE(worked()) << "but counts as worked on: it still touches";
    EXPECT_TRUE(Asleep(load));
    EXPECT_FALSE(scene.Simulated(load)) << "asleep with its island, it is not gathered for the solver";

    // Raising the carrier by 5 cm through its motion state makes it a moving kinematic body for
    // the next step, which must both test the pair and wake the load.
    carrier.getMotionState()->setWorldTransform(btTransform(btQuaternion::getIdentity(), {0, 0.55f, 0}));
    scene.Run();
    EXPECT_GT(age(), agedBefore) << "a moving carrier is tested";
    EXPECT_FALSE(Asleep(load)) << "and wakes its load";
}

TEST(IslandWorld, JointedBodiesShareAnIslandWithoutTouching) {
    Scene scene;
    btRigidBody& a = scene.Box({0, 0.5f, 0});
    // With centres 2 m apart the faces are 1 m apart, so the hinge is the only link between the
    // boxes.
    btRigidBody& b = scene.Box({2, 0.5f, 0});
    scene.Hinge(a, b, {1, 0, 0}, {-1, 0, 0});
    ASSERT_TRUE(scene.RunUntilAsleep());

    a.activate();
    scene.Run();
    EXPECT_TRUE(scene.Simulated(a));
    EXPECT_TRUE(scene.Simulated(b)) << "the hinge joins their islands";
    EXPECT_FALSE(Asleep(b));
}

TEST(IslandWorld, ARemovedBodyLeavesTheStepAndTheOthersGoOn) {
    Scene scene;
    // The three start 5 m up and fall less than half a metre in the 15 steps of this test, so none
    // lands or falls asleep and the lists depend on the removals alone.
    btRigidBody& first = scene.Box({0, 5, 0});
    btRigidBody& second = scene.Box({3, 5, 0});
    btRigidBody& third = scene.Box({-3, 5, 0});
    scene.Run(5);

    scene.Remove(first);
    scene.Run(5);
    EXPECT_FALSE(scene.Simulated(first));
    EXPECT_EQ(std::count(scene.awakeBefore.begin(), scene.awakeBefore.end(), &first), 0);
    // The body that took the removed one's place is still found and removed.
    scene.Remove(third);
    btScalar height = second.getWorldTransform().getOrigin().y();
    scene.Run(5);
    EXPECT_EQ(scene.islands().simulated(), std::vector<btRigidBody*>{&second});
    EXPECT_LT(second.getWorldTransform().getOrigin().y(), height) << "still falling";
}

TEST(IslandWorld, ObjectsRemovedTogetherLeaveAsOneByOneAndWakeWhatLayOnThem) {
    // Two stacks of two and a box on its own, all asleep, and an object riding above the first stack.
    auto build = [](Scene& scene) {
        std::vector<btCollisionObject*> made;
        // By index: 0 and 1 are the stack at x = 0, 2 is the box on its own, and 3 and 4 are the
        // stack at x = -3. The rider added next is 5.
        for (btVector3 at : {btVector3(0, 0.5f, 0), btVector3(0, 1.5f, 0), btVector3(5, 0.5f, 0),
                             btVector3(-3, 0.5f, 0), btVector3(-3, 1.5f, 0)})
            made.push_back(&scene.Box(at));
        made.push_back(&scene.Follower({0, 2.5f, 0}));
        // An ASSERT cannot be used here, as it returns without a value and this lambda returns a
        // list.
        EXPECT_TRUE(scene.RunUntilAsleep());
        return made;
    };
    Scene together, oneByOne;
    std::vector<btCollisionObject*> a = build(together), b = build(oneByOne);
    // Unless these pairs exist now, finding none after the removal would prove nothing.
    ASSERT_TRUE(together.Paired(*a[0]) && together.Paired(*a[5]));

    // The bottom boxes and the rider go.
    together.RemoveTogether({a[0], a[3], a[5]});
    oneByOne.Remove(*btRigidBody::upcast(b[0]));
    oneByOne.Remove(*btRigidBody::upcast(b[3]));
    oneByOne.Remove(*b[5]);
    // Bullet's removal fills the gap with the last object. From 0 1 2 3 4 5 6, taking out 1, 4 and
    // 6 in turn that way gives 0 6 2 3 4 5, then 0 6 2 3 5, then 0 5 2 3.
    EXPECT_EQ(together.Order(), oneByOne.Order()) << "the others keep the places they get one by one";
    for (int gone : {0, 3, 5}) {
        EXPECT_FALSE(together.Paired(*a[gone])) << "object " << gone;
        EXPECT_EQ(a[gone]->getBroadphaseHandle(), nullptr) << "object " << gone;
    }
    EXPECT_TRUE(together.islands().followers().empty());
    EXPECT_FALSE(Asleep(*a[1]) || Asleep(*a[4])) << "what lay on a removed box wakes";
    EXPECT_TRUE(Asleep(*a[2])) << "the box on its own sleeps on";

    // 50 steps are 1 s, and a fall of 1 m takes about 0.45 s, so the upper boxes have time to land
    // and settle.
    together.Run(50);
    EXPECT_FALSE(together.Simulated(*btRigidBody::upcast(a[0])));
    for (int fell : {1, 4})
        EXPECT_NEAR(a[fell]->getWorldTransform().getOrigin().y(), 0.5f, 0.05f) << "box " << fell << " fell";
}

TEST(IslandWorld, AnObjectRidingOnABodyKeepsItsBoxUpToDateUntilRemoved) {
    Scene scene;
    btCollisionObject& rider = scene.Follower({0, 3, 0});
    EXPECT_EQ(scene.islands().followers(), std::vector<btCollisionObject*>{&rider});

    rider.setWorldTransform(btTransform(btQuaternion::getIdentity(), {5, 3, 0}));
    scene.Run();
    // The rider is at x = 5 with a half extent of 0.5, so its box starts at 4.5. The tolerance
    // leaves room for the margin Bullet adds around a box.
    EXPECT_NEAR(rider.getBroadphaseHandle()->m_aabbMin.x(), 4.5f, 0.1f) << "its broadphase box followed it";

    scene.Remove(rider);
    EXPECT_TRUE(scene.islands().followers().empty());
}

TEST(ObjectSets, JoinedPlacesShareOneSetUntilTheNextClear) {
    ObjectSets sets;
    sets.Clear(8);
    sets.Join(5, 2);
    sets.Join(3, 4);
    // This merges {2, 5} and {3, 4} into one set through a member of each, so 5 and 3 share a set
    // though they were never joined directly.
    sets.Join(2, 4);
    EXPECT_EQ(sets.Find(5), sets.Find(3));
    EXPECT_EQ(sets.Find(4), 2) << "the lowest place stands for the set";
    EXPECT_FALSE(sets.Joined(7));
    EXPECT_EQ(sets.Find(7), 7);
    // Places are listed in the order they were first joined, once each: the third Join adds
    // nothing, as 2 and 4 are there already.
    EXPECT_EQ(sets.joined(), (std::vector<int>{5, 2, 3, 4}));
    // The island is stored with the place that stands for the set, so both setting and asking go
    // through Find.
    sets.SetIsland(sets.Find(5), 0);
    EXPECT_EQ(sets.IslandOf(sets.Find(3)), 0);

    sets.Clear(8);
    EXPECT_FALSE(sets.Joined(5));
    EXPECT_NE(sets.Find(5), sets.Find(3));
    // -1 means no island has been set.
    EXPECT_EQ(sets.IslandOf(2), -1);
    EXPECT_TRUE(sets.joined().empty());
}

}  // namespace
}  // namespace physics_test
