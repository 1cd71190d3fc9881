/*
 * Checks which transform GetChildByName returns when several could match. Each case grows a small
 * tree from slash-separated paths, and the order of those paths sets the order of siblings. The
 * search result is then compared by pointer with the transform that Find reaches along the full
 * expected path.
 */
#include "core/CoreFixture.h"
#include "core/TransformExtensions.h"
#include "platform/scene/GameObject.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace game::testing {
namespace {

using platform::Transform;
using TransformExtensions::GetChildByName;

class GetChildByNameTest : public CoreFixture {
protected:
    // Makes the objects along `path` below root that do not exist yet, in order.
    void Grow(std::string_view path) {
        Transform* at = root;
        while (!path.empty()) {
            // With "A/E/X" the steps are A, E and X. Once no slash is left, find gives npos:
            // substr then takes the whole remainder, and the removal below empties path, which
            // ends the loop.
            size_t slash = path.find('/');
            std::string_view step = path.substr(0, slash);
            // Reusing a step that exists lets "A/B" and "A/C" share one A instead of making two
            // siblings of the same name.
            Transform* next = at->Find(step);
            if (!next) {
                next = platform::GameObject::Create(std::string(step))->transform();
                next->SetParent(at, false);
            }
            at = next;
            path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
        }
    }

    Transform* root = platform::GameObject::Create("Root")->transform();
};

TEST_F(GetChildByNameTest, SearchOrder) {
    struct Case {
        const char* what;
        std::vector<const char*> paths;  // grown in this order
        const char* inactive;            // deactivated before the search, or null
        const char* name;
        const char* expected;  // path below root of the expected result, or null for none
    };
    const std::vector<Case> cases = {
        {"a direct child wins over a grandchild", {"A/X", "X"}, nullptr, "X", "X"},
        {"an earlier subtree wins over a shallower match later", {"A/E/X", "D/X"}, nullptr, "X", "A/E/X"},
        {"inactive children are found", {"A/B/X"}, "A/B", "X", "A/B/X"},
        {"a path is followed from whatever level holds its first step", {"A/E/X", "D/E"}, nullptr, "E/X",
         "A/E/X"},
        {"no match", {"A/B"}, nullptr, "Z", nullptr},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // A new root for each row keeps the objects of earlier rows out of the search.
        root = platform::GameObject::Create("Root")->transform();
        for (const char* path : row.paths) Grow(path);
        if (row.inactive) root->Find(row.inactive)->gameObject()->SetActive(false);

        Transform* expected = row.expected ? root->Find(row.expected) : nullptr;
        // Stops a mistyped expected path from turning into null and passing as "no match".
        ASSERT_TRUE(!row.expected || expected);
        EXPECT_EQ(GetChildByName(root, row.name), expected);
    }
}

TEST_F(GetChildByNameTest, NullRootFindsNothing) { EXPECT_EQ(GetChildByName(nullptr, "X"), nullptr); }

}  // namespace
}  // namespace game::testing
