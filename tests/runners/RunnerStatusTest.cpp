// The runner's status change on the real template: the animation parameter and root-motion switch of each
// status, the body made non-kinematic (kinematic again for a jump), the rear bearer told, and the trace line.

#include "RunnerFixture.h"

#include "support/TraceFile.h"

namespace game::testing {
namespace {

using platform::testing::TraceFile;

class RunnerStatusTest : public RunnerFixture {};

TEST_F(RunnerStatusTest, EachStatusPlaysItsStateSetsItsRootMotionFreesTheBodyAndReachesTheBearer) {
    using S = CharactorStatus;
    constexpr int unchanged = -1;
    struct Case {
        S from, to;
        int state;       // the animation parameter "state" afterwards
        int rootMotion;  // 0 off, 1 on, or unchanged
        bool kinematic;
        S bearerAtOnce, bearerLater;  // the bearer's status in the same call, and 0.1 s later
    };
    const Case cases[] = {
        {S::IDLE, S::RUN, 1, unchanged, false, S::RUN, S::RUN},
        {S::RUN, S::IDLE, 0, unchanged, false, S::IDLE, S::IDLE},
        {S::RUN, S::JUMP, 2, 0, true, S::RUN, S::JUMP},
        {S::RUN, S::DEAD, 5, unchanged, false, S::DEAD, S::DEAD},
        {S::RUN, S::VICTORY, 3, 1, false, S::VICTORY1, S::VICTORY1},
        {S::RUN, S::VICTORY1, 4, 1, false, S::VICTORY1, S::VICTORY1},
        {S::RUN, S::NONE, 1, unchanged, false, S::NONE, S::NONE},
        {S::RUN, S::RUN, 1, unchanged, true, S::RUN, S::RUN},  // the same status again changes nothing
    };
    // The race never starts, so that nothing but the test changes the status.
    GroundFrom(-20, 300);
    Steps(1);
    platform::Animator& animator = Required(Runner().gameObject()->GetComponentInChildren<platform::Animator>());
    for (const Case& c : cases) {
        for (bool rootMotionBefore : {false, true}) {
            SCOPED_TRACE(platform::EnumName(c.from) + " to " + platform::EnumName(c.to) +
                         (rootMotionBefore ? ", root motion on before" : ", root motion off before"));
            Runner().SetStatus(c.from);
            ASSERT_EQ(Bearer().charactorStatus, c.from);
            animator.applyRootMotion = rootMotionBefore;
            Body().SetIsKinematic(true);
            TraceFile trace;
            Runner().SetStatus(c.to);

            EXPECT_EQ(Runner().charactorStatus, c.to);
            EXPECT_EQ(animator.GetInteger("state"), c.state);
            EXPECT_EQ(animator.applyRootMotion, c.rootMotion == unchanged ? rootMotionBefore : c.rootMotion == 1);
            EXPECT_EQ(Body().isKinematic(), c.kinematic);
            EXPECT_EQ(Bearer().charactorStatus, c.bearerAtOnce);
            auto lines = trace.Events("runner");
            bool changed = c.from != c.to;
            size_t ownLines = 0;
            for (const auto& line : lines) {
                if (line["args"]["name"] != "Player_Doctor") continue;
                ++ownLines;
                EXPECT_EQ(line["args"]["from"], platform::EnumName(c.from));
                EXPECT_EQ(line["args"]["to"], platform::EnumName(c.to));
            }
            EXPECT_EQ(ownLines, changed ? 1u : 0u);

            Steps(6);  // 0.12 s
            EXPECT_EQ(Bearer().charactorStatus, c.bearerLater);
            Steps(44);  // past the end of a jump arc
        }
    }
}

}  // namespace
}  // namespace game::testing
