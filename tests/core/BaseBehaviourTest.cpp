/*
 * Destroys a component while its tweens are half-way and checks that they stop there without
 * finishing. Each row launches a fresh Mover on a separate cargo object, runs half of the
 * one-second move, destroys the Mover in one of three ways and then runs past the time the move
 * was due to end. One callback serves both the move and the sequence, so a single counter shows
 * whether either of them completed.
 */
#include "core/BaseBehaviour.h"
#include "core/CoreFixture.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/tween/Tweens.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace game::testing {
namespace {

// Moves some cargo across a second and lists the tween, a sequence ending in a callback and an empty entry.
class Mover final : public BaseBehaviour {
    PLATFORM_COMPONENT(Mover)

public:
    void Launch(platform::Transform& cargo, std::function<void()> onFinished) {
        move = platform::MoveTo(cargo, {10, 0, 0}, 1.0f);
        move->OnComplete(onFinished);
        sequence = platform::NewSequence();
        sequence->AppendInterval(1.0f).AppendCallback(onFinished);
        // The null entry makes the destruction step cope with an empty place in the list.
        tweenList = {move, sequence, nullptr};
    }

    std::shared_ptr<platform::Tween> move;
    std::shared_ptr<platform::Sequence> sequence;
};

using BaseBehaviourTest = CoreFixture;

TEST_F(BaseBehaviourTest, DestructionStopsItsTweensWhereTheyAreWithoutCompleting) {
    struct Case {
        const char* what;
        std::function<void(Mover&)> destroy;
    };
    const std::vector<Case> cases = {
        {"component destroyed", [](Mover& mover) { platform::Destroy(&mover); }},
        {"component destroyed at once", [](Mover& mover) { platform::DestroyImmediate(&mover); }},
        {"its object destroyed", [](Mover& mover) { platform::Destroy(mover.gameObject()); }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        platform::Transform& cargo = *platform::GameObject::Create("Cargo")->transform();
        Mover& mover = *platform::GameObject::Create("Mover")->AddComponent<Mover>();
        int completions = 0;
        mover.Launch(cargo, [&] { ++completions; });
        // These copies keep both tweens alive after the Mover is gone, so their state can still be
        // asked.
        std::shared_ptr<platform::Tween> move = mover.move;
        std::shared_ptr<platform::Tween> sequence = mover.sequence;

        RunSeconds(0.5f);
        ASSERT_GT(cargo.position().x, 1.0f);
        ASSERT_LT(cargo.position().x, 9.0f);
        row.destroy(mover);
        // Destroy takes effect in the course of a frame, so the resting place is read after one.
        RunFrames(1);
        platform::Vector3 stoppedAt = cargo.position();

        RunSeconds(1.0f);
        EXPECT_EQ(cargo.position(), stoppedAt);
        EXPECT_LT(stoppedAt.x, 10.0f);
        EXPECT_EQ(completions, 0);
        EXPECT_FALSE(move->IsActive());
        EXPECT_FALSE(move->IsComplete());
        EXPECT_FALSE(sequence->IsActive());
    }
}

}  // namespace
}  // namespace game::testing
