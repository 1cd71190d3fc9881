// The bone table read from templates: faulty rows are warned about, naming the ragdoll and the row, and
// left out while the rest of the body is built; parts a template already has are bound, not made again.

#include "RagdollFixture.h"
#include "platform/app/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/SphereCollider.h"
#include "support/TempFolder.h"

namespace ragdoll_test {
namespace {

// A small skeleton: pelvis, spine (or, without it, a neck in its place), head and one leg, with the ragdoll
// beside the bones and `rows` as its table, and `pelvisParts` as components of the pelvis bone.
std::string Figure(const std::string& rows, const std::string& pelvisParts = "", bool withSpine = true) {
    std::string head = R"({"name": "Bip001 Head", "position": [0, 0.4, 0]})";
    // Without the spine, a neck stands at the same place, so the head keeps its position while a
    // row that names the spine finds no bone.
    std::string spine =
        withSpine ? R"({"name": "Bip001 Spine", "position": [0, 0.1, 0], "children": [)" + head + "]}"
                  : R"({"name": "Bip001 Neck", "position": [0, 0.1, 0], "children": [)" + head + "]}";
    // Both arguments are pasted in as raw JSON: rows must be complete objects joined by commas,
    // with none at either end, and an empty pelvisParts leaves an empty component list. Heights
    // add up from the parents, so the head ends 1 + 0.1 + 0.4 = 1.5 above the figure's root.
    return R"({"name": "Figure", "children": [{"name": "Figure Root", "children": [
        {"name": "Bip001 Pelvis", "position": [0, 1, 0], "components": [)" +
           pelvisParts + R"(], "children": [)" + spine + R"(,
            {"name": "Bip001 L Thigh", "position": [-0.1, -0.05, 0], "children": [
                {"name": "Bip001 L Calf", "position": [0, -0.45, 0]}]}]},
        {"name": "Ragdoll", "components": [{"type": "RagdollController", "state": "Dead"}], "children": [)" +
           rows + "]}]}]}";
}

// The name is the one the warnings quote as the bone row; fields is raw JSON that follows a comma,
// so it must not be empty.
std::string Row(const std::string& name, const std::string& fields) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "RagdollBone", )" + fields + "}]}";
}

const std::string Pelvis =
    Row("Pelvis", R"("bone": "Bip001 Pelvis", "mass": 10, "shape": "Box", "size": [0.3, 0.2, 0.2])");
// Gives no shape, yet the copy test below counts one collider on this bone, so a row without a
// shape is still expected to get one.
const std::string Spine =
    Row("Spine", R"("bone": "Bip001 Spine", "mass": 10, "joint": "ConeTwist", "axis": [0, 1, 0])");
const std::string Head = Row("Head", R"("bone": "Bip001 Head", "mass": 4, "shape": "Sphere", "radius": 0.1, )"
                                     R"("joint": "ConeTwist", "axis": [0, 1, 0])");
const std::string Thigh =
    Row("Thigh", R"("bone": "Bip001 L Thigh", "mass": 6, "joint": "ConeTwist", "axis": [0, -1, 0])");
const std::string Calf = Row("Calf", R"("bone": "Bip001 L Calf", "mass": 4, "joint": "Hinge")");

// Built on the plain gtest base because the figure must be on disk in the temporary folder before
// an engine starts with that folder as its asset root; RagdollTest would start one in its
// constructor.
class RagdollTable : public ::testing::Test {
protected:
    // Returns the controller of an instantiated copy, or null when the figure does not load, so
    // callers assert on it before going on.
    RagdollController* Load(const std::string& figure) {
        folder.Write("Resources/Figure.json", figure);
        EngineSettings settings;
        settings.assetRoot = AssetRoot(folder.path());
        engine = std::make_unique<Engine>(settings);
        auto* source = Resources::Load<GameObject>("Figure");
        if (!source) return nullptr;
        GameObject* copy = Instantiate(source);
        // Lifts the copy by 2, which puts the pelvis at y = 3 and the head at 3.5; there is no
        // ground here to stop the fall.
        copy->GetComponent<Transform>()->SetPosition({0, 2, 0});
        return copy->GetComponentInChildren<RagdollController>();
    }
    bool Warned(const std::string& fragment) const {
        for (const LogLine& line : log.lines())
            if (line.level == LogLevel::Warning && line.text.find(fragment) != std::string::npos &&
                line.text.find("'Figure(Clone)/Figure Root/Ragdoll'") != std::string::npos)
                return true;
        return false;
    }

    // Members are destroyed in reverse order: the engine first, while the log still captures and
    // the folder still exists. The log is also there before Load, so warnings given while the
    // figure is loaded and built are captured.
    platform::testing::TempFolder folder;
    LogCapture log;
    std::unique_ptr<Engine> engine;
};

struct BadRow {
    const char* name;
    std::string rows;
    bool withSpine;
    const char* warning;       // a part of the warning, which also names the ragdoll
    const char* leftOut;       // the bone that gets no body
    const char* headHangsFrom;  // the bone whose body the head's joint holds to
};

class BadRows : public RagdollTable, public ::testing::WithParamInterface<BadRow> {};

TEST_P(BadRows, AreWarnedAboutAndLeftOutWhileTheRestIsBuilt) {
    const BadRow& bad = GetParam();
    RagdollController* ragdoll = Load(Figure(bad.rows, "", bad.withSpine));
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_TRUE(Warned(bad.warning)) << "no warning with \"" << bad.warning << "\"";
    // The lookup goes through the skeleton, so a bone without a body is still found; both ways to
    // reach its body must then come up empty.
    if (Transform* leftOut = Bone(*ragdoll, bad.leftOut)) {
        EXPECT_EQ(leftOut->GetComponent<Rigidbody>(), nullptr);
        EXPECT_EQ(ragdoll->BodyOf(bad.leftOut), nullptr);
    }
    auto* headJoint = Bone(*ragdoll, "Bip001 Head")->GetComponent<Joint>();
    ASSERT_NE(headJoint, nullptr);
    // The head joins the nearest bone above it that has a body, not simply its parent: with the
    // spine left out, it holds to the pelvis.
    EXPECT_EQ(headJoint->connectedBody(), Bone(*ragdoll, bad.headHangsFrom)->GetComponent<Rigidbody>());

    // What was built falls and holds together.
    Transform* head = Bone(*ragdoll, "Bip001 Head");
    Transform* holder = Bone(*ragdoll, bad.headHangsFrom);
    // Taken before the first frame: 0.4 from the spine, or 0.1 + 0.4 = 0.5 from the pelvis. The
    // joint must keep that distance through the fall.
    const float reach = glm::length(head->position() - holder->position());
    const float start = head->position().y;
    for (int i = 0; i < 60; ++i) engine->RunFrame(Frame);
    EXPECT_LT(head->position().y, start - 1);
    EXPECT_NEAR(glm::length(head->position() - holder->position()), reach, 0.01f);
}

// In TheSameBoneTwice the first row for the spine stays in force, so the bone without a body is
// the thigh, which has no row at all. In BoneMissingFromTheSkeleton it is the neck, which stands
// where the spine would be. CarriedWithNothingAbove loses the pelvis itself, and the spine is then
// the topmost body.
INSTANTIATE_TEST_SUITE_P(
    Rows, BadRows,
    ::testing::Values(
        BadRow{"UnknownBone",
               Pelvis + "," + Spine + "," + Head + "," + Thigh + "," +
                   Row("Calf", R"("bone": "Bip001 L Clf", "mass": 4, "joint": "Hinge")"),
               true, "the bone row 'Calf' names the bone 'Bip001 L Clf', which is not below 'Figure Root'",
               "Bip001 L Calf", "Bip001 Spine"},
        BadRow{"BoneMissingFromTheSkeleton", Pelvis + "," + Spine + "," + Head + "," + Thigh, false,
               "the bone row 'Spine' names the bone 'Bip001 Spine', which is not below", "Bip001 Neck",
               "Bip001 Pelvis"},
        BadRow{"NoBoneName",
               Pelvis + "," + Spine + "," + Head + "," + Row("Thigh", R"("mass": 6, "joint": "ConeTwist")"),
               true, "the bone row 'Thigh' names no bone", "Bip001 L Thigh", "Bip001 Spine"},
        BadRow{"TheSameBoneTwice",
               Pelvis + "," + Spine + "," + Head + "," + Row("Again", R"("bone": "Bip001 Spine")"), true,
               "the bone row 'Again' names 'Bip001 Spine' a second time", "Bip001 L Thigh", "Bip001 Spine"},
        BadRow{"NoMass",
               Pelvis + "," + Row("Spine", R"("bone": "Bip001 Spine", "mass": 0, "joint": "ConeTwist")") +
                   "," + Head,
               true, "gives 'Bip001 Spine' no mass", "Bip001 Spine", "Bip001 Pelvis"},
        BadRow{"NoJointBelowTheAnchor",
               Pelvis + "," + Row("Spine", R"("bone": "Bip001 Spine", "mass": 10)") + "," + Head, true,
               "the bone 'Bip001 Spine' has no joint to 'Bip001 Pelvis'", "Bip001 Spine", "Bip001 Pelvis"},
        BadRow{"CarriedWithNothingAbove",
               Row("Pelvis", R"("bone": "Bip001 Pelvis", "carried": true)") + "," + Spine + "," + Head, true,
               "the bone 'Bip001 Pelvis' is carried, but no bone above it has a body", "Bip001 Pelvis",
               "Bip001 Spine"}),
    [](const ::testing::TestParamInfo<BadRow>& each) { return std::string(each.param.name); });

// The bones bound, in the order the controller keeps them, with their bodies' masses.
std::vector<std::pair<std::string, float>> BoundBones(const RagdollController& ragdoll) {
    std::vector<std::pair<std::string, float>> bound;
    for (Transform* bone : ragdoll.bones()) bound.emplace_back(bone->name(), ragdoll.BodyOf(bone->name())->mass());
    return bound;
}

TEST_F(RagdollTable, RowsSharingOneChildBindAsTheyDoEachOnItsOwn) {
    const std::string limbs = R"({"name": "Limbs", "components": [
        {"type": "RagdollBone", "bone": "Bip001 Spine", "mass": 10, "joint": "ConeTwist", "axis": [0, 1, 0]},
        {"type": "RagdollBone", "bone": "Bip001 Head", "mass": 4, "shape": "Sphere", "radius": 0.1,
         "joint": "ConeTwist", "axis": [0, 1, 0]},
        {"type": "RagdollBone", "bone": "Bip001 L Thigh", "mass": 6, "joint": "ConeTwist", "axis": [0, -1, 0]},
        {"type": "RagdollBone", "bone": "Bip001 L Calf", "mass": 4, "joint": "Hinge"}]})";
    RagdollController* ragdoll = Load(Figure(Pelvis + "," + limbs));
    ASSERT_NE(ragdoll, nullptr);
    // Parents first, and the table's order among bones as deep as each other.
    const std::vector<std::pair<std::string, float>> expected = {
        {"Bip001 Pelvis", 10}, {"Bip001 Spine", 10}, {"Bip001 L Thigh", 6}, {"Bip001 Head", 4}, {"Bip001 L Calf", 4}};
    // Depth goes before table order: the head's row precedes the thigh's, but the thigh is one
    // bone below the pelvis and the head two, so the thigh is listed first.
    EXPECT_EQ(BoundBones(*ragdoll), expected);
    for (const LogLine& line : log.lines()) EXPECT_NE(line.level, LogLevel::Warning) << line.text;
    Transform* calf = Bone(*ragdoll, "Bip001 L Calf");
    ASSERT_NE(calf->GetComponent<Joint>(), nullptr);
    EXPECT_EQ(calf->GetComponent<Joint>()->connectedBody(), ragdoll->BodyOf("Bip001 L Thigh"));
}

TEST_F(RagdollTable, PartsTheTemplateAlreadyHasAreBoundAndCopiesBindTheirOwn) {
    // The pelvis arrives with a body of mass 30 and a sphere, while its row asks for 10 and a box;
    // the template's parts must win.
    RagdollController* ragdoll =
        Load(Figure(Pelvis + "," + Spine + "," + Head,
                    R"({"type": "Rigidbody", "mass": 30}, {"type": "SphereCollider"})"));
    ASSERT_NE(ragdoll, nullptr);
    Transform* pelvis = Bone(*ragdoll, "Bip001 Pelvis");
    EXPECT_EQ(pelvis->gameObject()->GetComponents<Rigidbody>().size(), 1u);
    EXPECT_EQ(pelvis->gameObject()->GetComponents<Collider>().size(), 1u);
    EXPECT_EQ(ragdoll->BodyOf("Bip001 Pelvis")->mass(), 30) << "the template's body, not the table's";
    EXPECT_NE(pelvis->GetComponent<SphereCollider>(), nullptr);
    for (const LogLine& line : log.lines()) EXPECT_NE(line.level, LogLevel::Warning) << line.text;

    // A copy of the built figure binds the parts it was copied with.
    for (int i = 0; i < 10; ++i) engine->RunFrame(Frame);
    // Copies the running figure, not the loaded asset, so the copy already carries the bodies,
    // colliders and joints made for the original.
    GameObject* copy = Instantiate(ragdoll->transform()->root()->gameObject());
    auto* copied = copy->GetComponentInChildren<RagdollController>();
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->bones().size(), 3u);
    for (Transform* bone : copied->bones()) {
        EXPECT_EQ(bone->gameObject()->GetComponents<Rigidbody>().size(), 1u) << bone->name();
        EXPECT_EQ(bone->gameObject()->GetComponents<Collider>().size(), 1u) << bone->name();
        EXPECT_LE(bone->gameObject()->GetComponents<Joint>().size(), 1u) << bone->name();
        if (auto* joint = bone->GetComponent<Joint>()) {
            // The three bones form an unbroken chain, so the direct parent holds the body; a joint
            // still connected to the original figure would fail here.
            EXPECT_EQ(joint->connectedBody(), bone->parent()->GetComponent<Rigidbody>())
                << "joined inside the copy";
        }
    }
    // Two figures of three bodies each; a body made twice would raise the count.
    EXPECT_EQ(PhysicsWorld::Current().counts().bodies, 6u);
}

}  // namespace
}  // namespace ragdoll_test
