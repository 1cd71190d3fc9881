// The finish row of the real template in the real game: its labels, multipliers and colours, and its beds
// taking the soldiers off the runner's stretcher as the runner passes.

#include "core/GameFixture.h"
#include "platform/device/RecordingAndroidBridge.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextLabel.h"
#include "runners/PlayerCharactor.h"
#include "stretcher/Bed.h"
#include "stretcher/Estrade.h"
#include "stretcher/Multiple.h"
#include "stretcher/Soldier.h"
#include "stretcher/Stretcher.h"
#include "support/TraceFile.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace game::testing {
namespace {

using platform::GameObject;
using platform::Transform;
using platform::Vector3;

// Sets the finish row 30 units ahead of the runner, loads the stretcher by hand and slides the
// runner past the beds, then reads the result from the beds' children, the game data, the trace
// and the recorded vibration calls. Each bed passed for the first time takes up to two soldiers
// off the top of the stack and writes its platform's multiplier over the previous one, so the last
// new bed decides the value. The race is not started; RunTo moves runner and stretcher itself. The
// remaining tests cover the row's labels and colours, including a row longer than its tables.
constexpr float RowStart = 30;  // z of the row's near edge
constexpr float FinishSpeed = 24;

class FinishArea : public GameFixture {
protected:
    // The recording bridge is in place before StartGame runs, because members are initialised
    // before the constructor's body. The closing frame lets the new row set itself up before a
    // test reads it.
    FinishArea() : bridge({&preferences, &analytics, &android}) {
        StartGame();
        auto* original = platform::Resources::Load<GameObject>("Pieces/FinishArea");
        row = platform::Instantiate(&Required(original));
        row->transform()->SetPosition({0, 0, RowStart});
        runner = &Required(TheGame().players.at(0)->GetComponent<PlayerCharactor>());
        stretcher = &*runner->_stretcher;
        RunFrames(1);
    }

    // Indexes count from 0 while the objects are named from 1, so index 2 is "Platform 3".
    Transform& Platform(int index) const {
        std::string path = "multiply/Platform ";
        path += std::to_string(index + 1);
        return Required(row->transform()->Find(path));
    }
    Bed& BedOf(int index) const { return Required(Platform(index).Find("Bed")->gameObject()->GetComponent<Bed>()); }
    Vector3 Mattress(int index, const char* side) const {
        std::string path = "Bed/";
        path += side;
        path += "/Bed_Matress";
        return Required(Platform(index).Find(path)).position();
    }
    // The soldiers laid on the bed of platform `index`.
    std::vector<Soldier*> Bedded(int index) const {
        // Children come back in the order they were attached, which lets a test check who was laid
        // first. Children that are not soldiers, such as the two sides of the bed, are skipped.
        std::vector<Soldier*> laid;
        for (Transform* child : BedOf(index).transform()->children())
            if (auto* soldier = child->gameObject()->GetComponent<Soldier>()) laid.push_back(soldier);
        return laid;
    }

    // `count` soldiers of the template put onto the runner's stretcher, bottom first.
    std::vector<Soldier*> Carry(int count) {
        std::vector<Soldier*> soldiers;
        for (int i = 0; i < count; ++i) {
            GameObject* copy = platform::Instantiate(platform::Resources::Load<GameObject>("Characters/Soldier"));
            // Four units to the side of the runner's line at x = 0 and two apart, so that they
            // start clear of its path and of each other.
            copy->transform()->SetPosition({4, 0.3f, 2.0f * static_cast<float>(i)});
            soldiers.push_back(&Required(copy->GetComponent<Soldier>()));
        }
        // One frame for the fresh copies to start up before the stretcher takes them.
        RunFrames(1);
        // Taken as a runner takes them, so that a runner brushing past a bed never picks one up again.
        for (Soldier* soldier : soldiers) {
            soldier->isExtricate = true;
            stretcher->PutSoldier(*soldier);
        }
        return soldiers;
    }

    // Carries the runner along the row at the finish speed until its origin reaches `z`, its stretcher at
    // its hanging point as a running runner holds it.
    void RunTo(float z) {
        Transform* body = runner->transform();
        Transform& hands = Required(body->Find("HangingPoint"));
        // The sign is fixed once from the starting side, so the same loop also carries the runner
        // backwards, as the test of a bed entered again needs.
        float step = (z > body->position().z ? 1 : -1) * FinishSpeed * frame;
        // Stops less than or exactly one step short of `z` and never overshoots it, so targets
        // need at least a step of slack.
        while (std::abs(z - body->position().z) > std::abs(step)) {
            Vector3 at = body->position();
            body->SetPosition({0, at.y, at.z + step});
            // The hanging point is a child of the runner, so it is read after the move; read
            // earlier, it would leave the stretcher one step behind.
            stretcher->SetWorldPosition(hands.position());
            RunFrames(1);
        }
    }
    // Just past the bed of platform `index`, before the next one.
    static float PastBed(int index) { return RowStart + 2 + 4 * static_cast<float>(index) + 1.2f; }

    size_t Pulses() const {
        return static_cast<size_t>(std::count_if(android.calls().begin(), android.calls().end(),
                                                 [](const auto& call) { return call.member == "setVibrator"; }));
    }

    // Declared before `bridge`, which holds a pointer to it: members are built in this order and
    // destroyed in reverse, so the recorder outlives its user.
    platform::RecordingAndroidBridge android;
    platform::ScopedDevice bridge;
    GameObject* row = nullptr;
    PlayerCharactor* runner = nullptr;
    Stretcher* stretcher = nullptr;
};

TEST_F(FinishArea, ThePlatformsReadX1ToX4WithTheirMultipliersAndColoursAlongTheRow) {
    auto& multiple = Required(row->GetComponent<Multiple>());
    ASSERT_EQ(multiple.mults.size(), 31u);
    auto* shared = platform::Resources::Load<platform::Material>("Materials/mult");
    std::vector<platform::Material*> paints;
    for (int i = 0; i < 31; ++i) {
        GameObject* piece = Platform(i).gameObject();
        EXPECT_EQ(multiple.mults[i]->gameObject(), piece);
        std::string expected = "X";
        // Whole tenths avoid float rounding in the expected text: i = 0 gives 10 and "X1.0", i =
        // 23 gives 33 and "X3.3", i = 30 gives 40 and "X4.0".
        expected += std::to_string((10 + i) / 10);
        expected += '.';
        expected += std::to_string((10 + i) % 10);
        EXPECT_EQ(Required(piece->GetComponentInChildren<platform::TextLabel>()).text, expected);
        EXPECT_EQ(Required(piece->GetComponent<Estrade>()).mult, Cfg::mult[i]);
        std::vector<platform::Ref<platform::Material>> slots =
            Required(piece->GetComponentInChildren<platform::MeshRenderer>()).sharedMaterials;
        ASSERT_EQ(slots.size(), 4u);
        // All four slots of a platform hold one material, and that material is a copy of its own;
        // painting the shared one would tint every platform alike.
        for (const auto& slot : slots) EXPECT_EQ(slot.get(), slots[0].get());
        EXPECT_NE(slots[0].get(), shared);
        EXPECT_EQ(slots[0]->color, multiple.ColorAt(i));
        paints.push_back(slots[0].get());
    }
    EXPECT_EQ(shared->color, (platform::Color{1, 1, 1, 1})) << "the shared material keeps its colour";
    // Further is better: from a cool blue at X1.0 to a warm gold at X4.0.
    EXPECT_GT(paints.front()->color.b, paints.front()->color.r);
    EXPECT_GT(paints.back()->color.r, paints.back()->color.b);
    // A set drops duplicates, so 31 entries mean that no two platforms share a material.
    EXPECT_EQ(std::set<platform::Material*>(paints.begin(), paints.end()).size(), 31u);
}

TEST_F(FinishArea, FiveSoldiersLieTwoTwoAndOneWithTheTopOneLeftAndTheThirdPlatformSetsTheMultiplier) {
    platform::testing::TraceFile trace;
    std::vector<Soldier*> soldiers = Carry(5);
    // Cleared first, so that the multiplier read later can only have been written by a bed.
    Data().mult = 0;

    RunTo(PastBed(2));

    EXPECT_FALSE(stretcher->IsHaveSoldier());
    EXPECT_EQ(Bedded(0), (std::vector<Soldier*>{soldiers[4], soldiers[3]})) << "top first, to the left";
    EXPECT_EQ(Bedded(1), (std::vector<Soldier*>{soldiers[2], soldiers[1]}));
    EXPECT_EQ(Bedded(2), (std::vector<Soldier*>{soldiers[0]}));
    EXPECT_FLOAT_EQ(Data().mult, Cfg::mult[2]);
    // One pulse for each bed, not for each soldier laid.
    EXPECT_EQ(Pulses(), 3u);
    RunSeconds(0.6f);
    const Vector3 lift{0, Bed::LayHeight, 0};
    struct Laid {
        Soldier* soldier;
        Vector3 target;
    };
    // Soon after the laying only the sideways distance is compared; height and depth are checked
    // once the bodies have had three more seconds to settle.
    for (const Laid& laid : {Laid{soldiers[4], Mattress(0, "Left") + lift}, Laid{soldiers[3], Mattress(0, "Right") + lift},
                             Laid{soldiers[0], Mattress(2, "Left") + lift}})
        EXPECT_LT(std::abs(laid.soldier->Pelvis->position().x - laid.target.x), 0.6f);
    RunSeconds(3);
    for (const Laid& laid : {Laid{soldiers[4], Mattress(0, "Left")}, Laid{soldiers[0], Mattress(2, "Left")}}) {
        Vector3 pelvis = laid.soldier->Pelvis->position();
        EXPECT_GT(pelvis.y, laid.target.y) << "it lies on the mattress, not through it";
        EXPECT_LT(pelvis.y, laid.target.y + 0.5f);
        EXPECT_LT(std::abs(pelvis.x - laid.target.x), 1.0f);
        EXPECT_LT(std::abs(pelvis.z - laid.target.z), 0.5f);
    }
    std::vector<nlohmann::json> beds = trace.Events("bed");
    ASSERT_EQ(beds.size(), 3u);
    EXPECT_EQ(beds[2]["args"]["platform"], 2);
    EXPECT_EQ(beds[2]["args"]["laid"], 1);
    EXPECT_NEAR(beds[2]["args"]["mult"].get<double>(), 1.2, 1e-6);
    std::vector<int> counts;
    // Keeps only the lines written by beds, since the trace was already open while the stretcher
    // was being loaded. Five soldiers less two, two and one leave 3, 1 and 0.
    for (const auto& line : trace.Events("stack"))
        if (line["args"]["op"] == "bed") counts.push_back(line["args"]["count"]);
    EXPECT_EQ(counts, (std::vector<int>{3, 1, 0}));
}

TEST_F(FinishArea, ABedEnteredAgainDoesNothing) {
    Carry(3);
    RunTo(PastBed(1));
    ASSERT_FLOAT_EQ(Data().mult, Cfg::mult[1]);
    ASSERT_EQ(Pulses(), 2u);

    // Back over both used beds to z = 31.2, then forward past the first again to 33.2. Had the
    // first bed acted once more, the multiplier would fall back to 1.0 and a third pulse would be
    // recorded.
    RunTo(PastBed(0) - 2);
    RunTo(PastBed(0));

    EXPECT_FLOAT_EQ(Data().mult, Cfg::mult[1]);
    EXPECT_EQ(Pulses(), 2u);
    EXPECT_EQ(Bedded(0).size(), 2u);
    EXPECT_EQ(Bedded(1).size(), 1u);
}

TEST_F(FinishArea, ABedPassedWithAnEmptyStretcherStillRecordsItsMultiplierAndVibrates) {
    platform::testing::TraceFile trace;
    // Zero is no platform's multiplier, so the 1.0 below proves that the bed wrote it with nobody
    // to lay.
    Data().mult = 0;
    RunTo(PastBed(0));
    EXPECT_FLOAT_EQ(Data().mult, 1.0f);
    EXPECT_EQ(Pulses(), 1u);
    ASSERT_EQ(trace.Events("bed").size(), 1u);
    EXPECT_EQ(trace.Events("bed")[0]["args"]["laid"], 0);
    EXPECT_TRUE(trace.Events("stack").empty());
}

TEST_F(FinishArea, ARowLongerThanItsTablesCarriesTheLastMultiplierAndColourOnAndSaysSo) {
    GameObject* longRow = GameObject::Create("Long row");
    GameObject* holder = GameObject::Create("multiply");
    holder->transform()->SetParent(longRow->transform(), false);
    const GameObject* piece = platform::Resources::Load<GameObject>("Pieces/FinishPlatform");
    // Two platforms more than the 31 multipliers, so indexes 31 and 32 have no entry of their own.
    for (int i = 0; i < 33; ++i) platform::Instantiate(&Required(piece), holder->transform());
    auto* multiple = longRow->AddComponent<Multiple>();
    // Four numbers to a colour, red, green, blue and alpha: here an opaque blue, then an opaque
    // red. They are set before the frame in which the row paints its platforms.
    multiple->colors = {0, 0, 1, 1, 1, 0, 0, 1};
    RunFrames(1);

    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning,
                             "the finish row 'Long row' has 33 platforms for 31 multipliers and 2 colours: "
                             "the last ones carry on"));
    auto estrades = longRow->GetComponentsInChildren<Estrade>();
    ASSERT_EQ(estrades.size(), 33u);
    // Index 30 is the last with its own multiplier; index 32 has to repeat its 4.0. The colours
    // run out sooner, so index 32 repeats the second one, red.
    EXPECT_EQ(estrades[32]->mult, 4.0f);
    EXPECT_EQ(estrades[30]->mult, 4.0f);
    auto labels = longRow->GetComponentsInChildren<platform::TextLabel>();
    EXPECT_EQ(labels[32]->text, "X4.0");
    auto renderers = longRow->GetComponentsInChildren<platform::MeshRenderer>();
    EXPECT_EQ(multiple->ColorAt(0), (platform::Color{0, 0, 1, 1}));
    EXPECT_EQ(multiple->ColorAt(32), (platform::Color{1, 0, 0, 1}));
    EXPECT_EQ(Required(estrades[32]->gameObject()->GetComponentInChildren<platform::MeshRenderer>())
                  .sharedMaterials[0]->color,
              (platform::Color{1, 0, 0, 1}));
    EXPECT_FALSE(renderers.empty());
}

// Needs no running game, as LabelText is called without a row. The cases include whole numbers,
// which must keep their ".0", table values such as 3.3 that a float holds only approximately, and
// values outside the table.
TEST(FinishLabel, IsXAndTheShortestDecimalAlwaysWithAPoint) {
    struct Case {
        float mult;
        const char* text;
    };
    for (const Case& c : {Case{1.0f, "X1.0"}, Case{1.1f, "X1.1"}, Case{2.0f, "X2.0"}, Case{Cfg::mult[23], "X3.3"},
                          Case{Cfg::mult[30], "X4.0"}, Case{12.5f, "X12.5"}, Case{0.0f, "X0.0"}})
        EXPECT_EQ(Multiple::LabelText(c.mult), c.text) << c.mult;
}

}  // namespace
}  // namespace game::testing
