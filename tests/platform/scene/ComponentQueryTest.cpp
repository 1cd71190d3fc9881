/*
 * Checks that lookups of components and objects return the right result, in the right order, on a
 * small tree with one inactive branch. The fixture builds that tree afresh for each test in its
 * member initialisers and then switches the branch off, so a default search can be set against one
 * that includes inactive objects. Several tests add to the tree or destroy parts of it before
 * searching again. One test uses no hand-written answers and compares the lookup with dynamic_cast
 * over the registered classes instead.
 */
#include "platform/app/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/ComponentRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {
namespace {

class Marker : public Behaviour {
    PLATFORM_COMPONENT(Marker)
};

// Derived so that a search for Marker has to accept it, while a search for SpecialMarker has to
// pass over a plain Marker.
class SpecialMarker : public Marker {
    PLATFORM_COMPONENT(SpecialMarker)
};

// Root
//   Hidden (inactive)
//     HiddenChild            Marker
//   Shown                    SpecialMarker
//     ShownChild             Marker, Marker
class ComponentQueries : public testing::Test {
protected:
    // Initialisers run in the order of declaration, so the engine must come before the objects and
    // each parent before its children. Hidden is attached before Shown, and the depth-first
    // expectations rely on that child order.
    Engine engine;
    GameObject* root = GameObject::Create("Root");
    GameObject* hidden = Child("Hidden", root);
    GameObject* hiddenChild = Child("HiddenChild", hidden);
    GameObject* shown = Child("Shown", root);
    GameObject* shownChild = Child("ShownChild", shown);
    Marker* hiddenMarker = hiddenChild->AddComponent<Marker>();
    SpecialMarker* shownMarker = shown->AddComponent<SpecialMarker>();
    Marker* childMarker1 = shownChild->AddComponent<Marker>();
    Marker* childMarker2 = shownChild->AddComponent<Marker>();

    // Only Hidden's own flag is turned off; HiddenChild is inactive through its parent alone.
    void SetUp() override { hidden->SetActive(false); }

    static GameObject* Child(const char* name, GameObject* parent) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        return go;
    }
};

TEST_F(ComponentQueries, GetComponentFindsTheFirstOfTheTypeOrADerivedOne) {
    EXPECT_EQ(childMarker1, shownChild->GetComponent<Marker>());
    EXPECT_EQ(shownMarker, shown->GetComponent<Marker>());
    EXPECT_EQ(nullptr, shownChild->GetComponent<SpecialMarker>());
    EXPECT_EQ(root->transform(), root->GetComponent<Transform>());
    EXPECT_EQ((std::vector<Marker*>{childMarker1, childMarker2}), shownChild->GetComponents<Marker>());
    // Asking a component searches the object it sits on from the start, so the second marker
    // answers with the first.
    EXPECT_EQ(childMarker1, childMarker2->GetComponent<Marker>());
}

// A lookup remembers what each concrete class is, whether the class looked for is final or not; asked of
// every registered class, twice, it must agree with a cast every time.
TEST_F(ComponentQueries, ALookupByABaseClassFindsExactlyTheComponentsACastWould) {
    std::vector<GameObject*> holders;
    for (const std::string& name : ComponentRegistry::Names()) {
        std::unique_ptr<Component> made = ComponentRegistry::Create(name);
        if (dynamic_cast<Transform*>(made.get())) continue;  // every object has its own
        GameObject* holder = GameObject::Create(name);
        holder->SetActive(false);  // no creation steps: only the lookups are under test
        holder->AddComponent(std::move(made));
        holders.push_back(holder);
    }
    ASSERT_GT(holders.size(), 16u) << "too few classes to fill the remembered table past its first size";
    // The argument is always a null pointer and serves only to carry the type, which the lambda
    // recovers as T.
    auto expectSameAsCast = [&](auto* kind, const char* kindName) {
        using T = std::remove_pointer_t<decltype(kind)>;
        for (GameObject* holder : holders) {
            T* cast = nullptr;
            // The reference answer is the first component, in the object's own order, that casts
            // to T, or null if none does. GetComponent must return that same pointer and not just
            // another one of a fitting type.
            for (const auto& c : holder->components())
                if (!cast) cast = dynamic_cast<T*>(c.get());
            EXPECT_EQ(cast, holder->GetComponent<T>()) << kindName << " on " << holder->name();
        }
    };
    // In the second pass the lookup has met every pair of holder class and searched class before,
    // so a wrongly remembered answer would show here.
    for (int pass = 0; pass < 2; ++pass) {
        expectSameAsCast(static_cast<Collider*>(nullptr), "Collider");
        expectSameAsCast(static_cast<Joint*>(nullptr), "Joint");
        expectSameAsCast(static_cast<Behaviour*>(nullptr), "Behaviour");
        expectSameAsCast(static_cast<Transform*>(nullptr), "Transform");
        expectSameAsCast(static_cast<Rigidbody*>(nullptr), "Rigidbody");
        expectSameAsCast(static_cast<HingeJoint*>(nullptr), "HingeJoint");
    }
}

TEST_F(ComponentQueries, InChildrenSkipsInactiveObjectsUnlessAsked) {
    EXPECT_EQ(shownMarker, root->GetComponentInChildren<Marker>());
    // Depth first in child order: the hidden branch comes first.
    EXPECT_EQ(hiddenMarker, root->GetComponentInChildren<Marker>(true));
    // The starting object gets no exception: Hidden is inactive itself, so the search finds
    // nothing below it.
    EXPECT_EQ(nullptr, hidden->GetComponentInChildren<Marker>());
    EXPECT_EQ(hiddenMarker, hidden->GetComponentInChildren<Marker>(true));
    EXPECT_EQ((std::vector<Marker*>{shownMarker, childMarker1, childMarker2}),
              root->GetComponentsInChildren<Marker>());
    EXPECT_EQ((std::vector<Marker*>{hiddenMarker, shownMarker, childMarker1, childMarker2}),
              root->GetComponentsInChildren<Marker>(true));
    // The object itself counts.
    EXPECT_EQ(childMarker1, shownChild->GetComponentInChildren<Marker>());
}

TEST_F(ComponentQueries, InParentSearchesUpwardsAndSkipsInactiveObjectsUnlessAsked) {
    // Hidden has no marker of its own, so this gives the upward search something to find on an
    // inactive ancestor.
    hidden->AddComponent<SpecialMarker>();
    EXPECT_EQ(childMarker1, shownChild->GetComponentInParent<Marker>());
    // ShownChild's own markers are plain ones and do not match, so the search moves up to Shown.
    EXPECT_EQ(shownMarker, shownChild->GetComponentInParent<SpecialMarker>());
    EXPECT_EQ(nullptr, root->GetComponentInParent<Marker>());
    // HiddenChild is inactive in the hierarchy, and so is every object above it up to Hidden.
    EXPECT_EQ(nullptr, hiddenChild->GetComponentInParent<SpecialMarker>());
    // Asking for inactive objects reaches Hidden, after passing over HiddenChild's plain Marker.
    EXPECT_EQ(hidden->GetComponent<SpecialMarker>(), hiddenChild->GetComponentInParent<SpecialMarker>(true));
}

TEST_F(ComponentQueries, DisabledComponentsAreStillFoundButDestroyedOnesAreNot) {
    childMarker1->SetEnabled(false);
    EXPECT_EQ(childMarker1, shownChild->GetComponent<Marker>());
    // No frame runs in this test, so a destroyed component must drop out of lookups at once and
    // not at the end of the frame.
    Destroy(childMarker1);
    EXPECT_EQ(childMarker2, shownChild->GetComponent<Marker>());
    // Destroying Shown also hides the markers of its child, which leaves only the one in the
    // inactive branch.
    Destroy(shown);
    EXPECT_EQ(nullptr, root->GetComponentInChildren<Marker>());
    EXPECT_EQ(hiddenMarker, root->GetComponentInChildren<Marker>(true));
}

TEST_F(ComponentQueries, FindObjectsOfTypeWalksTheLiveScenes) {
    EXPECT_EQ(shownMarker, FindObjectOfType<Marker>());
    // Three are active: the one on Shown and two on ShownChild. Including inactive objects adds
    // HiddenChild's and makes four.
    EXPECT_EQ(3u, FindObjectsOfType<Marker>().size());
    EXPECT_EQ(4u, FindObjectsOfType<Marker>(true).size());
    // Objects of a template scene are never found.
    Scene& templates = engine.world().CreateScene("Templates", false);
    // This fifth marker must leave the count at four even when inactive objects are asked for.
    engine.world().CreateObject("Template", &templates)->AddComponent<Marker>();
    EXPECT_EQ(4u, FindObjectsOfType<Marker>(true).size());
}

TEST_F(ComponentQueries, FindByNameAndByPath) {
    // A bare name matches at any depth, but neither form of the global search returns an inactive
    // object.
    EXPECT_EQ(shownChild, GameObject::Find("ShownChild"));
    EXPECT_EQ(shownChild, GameObject::Find("Root/Shown/ShownChild"));
    EXPECT_EQ(nullptr, GameObject::Find("HiddenChild"));
    EXPECT_EQ(nullptr, GameObject::Find("Root/Hidden/HiddenChild"));
    EXPECT_EQ(nullptr, GameObject::Find("Shown/ShownChild"));  // a path starts at a root
    EXPECT_EQ(nullptr, GameObject::Find("Nothing"));

    // Transform::Find works relative to its own transform: each part of the path must name a
    // direct child of the one before.
    Transform* t = root->transform();
    EXPECT_EQ(shown->transform(), t->Find("Shown"));
    EXPECT_EQ(hiddenChild->transform(), t->Find("Hidden/HiddenChild"));  // inactive objects too
    EXPECT_EQ(nullptr, t->Find("ShownChild"));                           // direct children only
    EXPECT_EQ(nullptr, t->Find("Shown/Nothing"));
    EXPECT_EQ(nullptr, t->Find("Nothing/ShownChild"));
}

}  // namespace
}  // namespace platform
