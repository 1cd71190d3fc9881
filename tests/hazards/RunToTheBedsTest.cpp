// The whole run on a test course: the runner picks up a line of soldiers, crosses the finish line and the
// beds take what the stack held.

#include "CourseFixture.h"

#include "stretcher/Bed.h"
#include "support/TraceFile.h"

namespace game::testing {
namespace {

using platform::testing::TraceFile;

// Plays one course from the tap to its end and then checks the outcome from two sides: the "stack"
// and "bed" events in the trace, and the soldiers found under the beds in the scene. Both are read
// only after the run has ended.
class RunToTheBedsTest : public CourseFixture {};

TEST_F(RunToTheBedsTest, TheBedsTakeWhatTheStackHeldAndTheLastBedSetsTheMultiplier) {
    constexpr int Soldiers = 7;
    for (int i = 0; i < Soldiers; ++i) Place("Characters/Soldier", {0, 0.3f, 10.0f + 3 * static_cast<float>(i)});
    Place("Pieces/FinishLine", {0, 0, 50});
    Place("Pieces/FinishArea", {0, 0, 50});
    Place("Pieces/CourseEnd", {0, 0, 180});
    TraceFile trace;
    TapToStart();
    // The step limit makes a runner that never arrives fail the assertion below instead of looping
    // for ever.
    int steps = 0;
    while (!Runner().isReachEnd && steps++ < 1500) Steps(1);
    ASSERT_TRUE(Runner().isReachEnd);
    EXPECT_EQ(Runner().charactorStatus, CharactorStatus::VICTORY);

    size_t picked = 0;
    int64_t heldAtTheBeds = -1;
    // The walk stops at the first "bed" operation, so the count kept is that of the last event
    // before it. Without such an event it stays -1 and the comparison fails.
    for (const auto& change : trace.Events("stack")) {
        picked += change["args"]["op"] == "put";
        if (change["args"]["op"] == "bed") break;
        heldAtTheBeds = change["args"]["count"];
    }
    EXPECT_EQ(picked, static_cast<size_t>(Soldiers)) << "every soldier in the runner's path";
    EXPECT_EQ(heldAtTheBeds, Soldiers) << "the stack reached the beds whole";
    int64_t laid = 0, lastPlatform = -1;
    for (const auto& bed : trace.Events("bed")) {
        laid += bed["args"]["laid"].get<int64_t>();
        lastPlatform = bed["args"]["platform"];
    }
    EXPECT_EQ(laid, Soldiers) << "the beds took the whole stack";
    // Seven soldiers fill beds of 2, 2, 2 and 1, so the last index is (7 + 1) / 2 - 1 = 3.
    EXPECT_EQ(lastPlatform, (Soldiers + 1) / 2 - 1) << "two to a bed, the last one alone";
    EXPECT_FLOAT_EQ(Data().mult, Cfg::mult[static_cast<size_t>(lastPlatform)]);
    int lyingOnBeds = 0;
    for (const Bed* bed : platform::FindObjectsOfType<Bed>())
        for (const platform::Transform* child : bed->transform()->children())
            lyingOnBeds += child->gameObject()->GetComponent<Soldier>() != nullptr;
    EXPECT_EQ(lyingOnBeds, Soldiers) << "and they lie on the beds";
    EXPECT_FALSE(CarriedStretcher().IsHaveSoldier());
}

}  // namespace
}  // namespace game::testing
