// Level assembly on the real templates: what it spawns, where, wired to what, and the soldiers it lists.

#include "GameFixture.h"

#include "core/TransformExtensions.h"
#include "runners/IKController.h"
#include "runners/Pet.h"
#include "runners/PlayerCharactor.h"
#include "runners/PlayerController.h"
#include "stretcher/Stretcher.h"

#include <string>
#include <vector>

namespace game::testing {
namespace {

class LevelAssemblyTest : public GameFixture {};

// An entry whose object has been destroyed reads as false, so it is listed as "(gone)" and a
// failed comparison can still print the whole list.
std::vector<std::string> Names(const Game::ObjectList& objects) {
    std::vector<std::string> names;
    for (const auto& object : objects) names.push_back(object ? object->name() : "(gone)");
    return names;
}

TEST_F(LevelAssemblyTest, TheRunnerCarriesItsStretcherWithTheBearerBehindAndBothHoldTheirHandles) {
    StartGame();
    ASSERT_EQ(TheGame().players.size(), 1u);
    platform::GameObject& player = *TheGame().players[0];
    EXPECT_EQ(player.name(), "Player_Doctor");
    // The steering goes on before the runner, which finds it at its creation.
    const auto& components = player.components();
    // Gives the position of the first component with this type name, or -1 when there is none.
    auto indexOf = [&](const char* type) {
        for (size_t i = 0; i < components.size(); ++i)
            if (std::string(components[i]->TypeName()) == type) return static_cast<int>(i);
        return -1;
    };
    // Needed beside the order check: a missing controller gives -1, and -1 is less than any real
    // position, so the next line alone would pass without it.
    EXPECT_GE(indexOf("PlayerController"), 0);
    EXPECT_LT(indexOf("PlayerController"), indexOf("PlayerCharactor"));

    auto* runner = player.GetComponent<PlayerCharactor>();
    ASSERT_NE(runner, nullptr);
    Stretcher* stretcher = runner->_stretcher.get();
    Pet* pet = runner->_pet.get();
    ASSERT_TRUE(stretcher && pet);
    EXPECT_EQ(stretcher->gameObject()->name(), "Stretcher");
    EXPECT_EQ(pet->gameObject()->name(), "Pet_Doctor");
    EXPECT_EQ(pet->charactorStatus, CharactorStatus::IDLE);

    auto* runnerHands = player.GetComponentInChildren<IKController>();
    auto* petHands = pet->gameObject()->GetComponentInChildren<IKController>();
    ASSERT_TRUE(runnerHands && petHands);
    // These compare addresses, so the hands must aim at the stretcher's own handle transforms; a
    // target merely placed at the same spot would fail.
    EXPECT_EQ(runnerHands->F_L.get(), stretcher->F_L.get());
    EXPECT_EQ(runnerHands->F_R.get(), stretcher->F_R.get());
    EXPECT_EQ(petHands->B_L.get(), stretcher->B_L.get());
    EXPECT_EQ(petHands->B_R.get(), stretcher->B_R.get());
    EXPECT_EQ(petHands->P_Type, 1);
    // The four comparisons above would also hold if both sides were null, so this proves that the
    // handles exist.
    EXPECT_TRUE(stretcher->F_L && stretcher->F_R && stretcher->B_L && stretcher->B_R);

    // After a frame of the animation's IK pass the hands are on the handles.
    RunFrames(2);
    // Only the runner's two hands are measured. The 0.02 tolerance accepts a bone that stops just
    // short of its handle.
    for (auto [hand, handle] : {std::pair{"Bip001 L Hand", stretcher->F_L.get()}, {"Bip001 R Hand", stretcher->F_R.get()}}) {
        platform::Transform* bone = TransformExtensions::GetChildByName(player.transform(), hand);
        ASSERT_NE(bone, nullptr);
        EXPECT_LT(glm::distance(bone->position(), handle->position()), 0.02f) << hand;
    }
}

TEST_F(LevelAssemblyTest, OnlyTheDirectChildrenOfSoldiersAreListed) {
    StartGame();
    platform::Transform* laid = TransformExtensions::GetChildByName(TheGame().level->transform(), "Soldiers");
    ASSERT_NE(laid, nullptr);
    // The sizes must match before the loop, which uses one index for both the list and the
    // children.
    ASSERT_EQ(TheGame().soldiers.size(), laid->childCount()) << "every soldier the map lays, none more";
    for (size_t i = 0; i < laid->childCount(); ++i)
        EXPECT_EQ(TheGame().soldiers[i], laid->GetChild(i)->gameObject()) << "in child order";

    // Builds course > Props > Soldiers > Soldier A and Soldier B by hand. The holder sits below
    // Props and not directly under the level, so it has to be searched for in depth.
    platform::GameObject* course = platform::GameObject::Create("course");
    platform::GameObject* holder = platform::GameObject::Create("Soldiers");
    holder->transform()->SetParent(platform::GameObject::Create("Props")->transform());
    holder->transform()->parent()->SetParent(course->transform());
    for (const char* name : {"Soldier A", "Soldier B"})
        platform::GameObject::Create(name)->transform()->SetParent(holder->transform());
    // Child 1 is Soldier B, so the rider is a grandchild of the holder; a listing that walked the
    // whole subtree would wrongly return three names.
    platform::GameObject::Create("Rider")->transform()->SetParent(holder->transform()->GetChild(1));
    TheGame().level = course;
    // The list still holds the soldiers of the level that StartGame built, so it is emptied to
    // leave only what the hand-built course supplies.
    TheGame().soldiers.clear();
    TheGame().InitAllSoldier();
    EXPECT_EQ(Names(TheGame().soldiers), (std::vector<std::string>{"Soldier A", "Soldier B"}));
}

}  // namespace
}  // namespace game::testing
