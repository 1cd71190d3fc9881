/*
 * Exercises the pool on two levels: raw blocks from AllocateAny and FreeAny, and whole game
 * objects created and destroyed with the pool in use or set aside. The block test writes a pattern
 * into each block and looks for overlap or damage after each round of taking and freeing. The
 * object test frees things under the opposite setting to the one they were made under, then makes
 * new ones and checks that the survivors kept their values.
 */
#include "platform/app/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/ObjectPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace platform {
namespace {

// `fill` is the value written to all `size` bytes, kept here so that the contents can be checked
// later.
struct Block {
    char* start;
    size_t size;
    unsigned char fill;
};

// Fails when two live blocks share a byte, or a block lost what was written into it.
void ExpectApartAndIntact(const std::vector<Block>& live) {
    std::vector<Block> sorted = live;
    std::sort(sorted.begin(), sorted.end(), [](const Block& a, const Block& b) { return a.start < b.start; });
    // Once sorted by address, comparing neighbours is enough. One block may end exactly where the
    // next starts.
    for (size_t i = 1; i < sorted.size(); ++i)
        ASSERT_LE(sorted[i - 1].start + sorted[i - 1].size, sorted[i].start) << "blocks overlap";
    for (const Block& b : live)
        for (size_t k = 0; k < b.size; ++k) ASSERT_EQ(b.fill, static_cast<unsigned char>(b.start[k]));
}

TEST(ObjectPool, BlocksOfEverySizeComeAlignedAndApartHoweverTheyAreFreedAndTakenAgain) {
    std::vector<Block> live;
    uint32_t seed = 7;
    // A fixed seed and unsigned wraparound give the same sequence on each run, so a failure can be
    // repeated.
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 6; ++round) {
        // Sizes across the pooled range and past it.
        for (int i = 0; i < 400; ++i) {
            // Gives 1 to 1500 bytes, never zero.
            size_t size = 1 + next() % 1500;
            auto* start = static_cast<char*>(object_pool::AllocateAny(size));
            ASSERT_EQ(0u, reinterpret_cast<uintptr_t>(start) % alignof(std::max_align_t)) << size;
            // Gives 1 to 250, so a block that was zeroed by mistake does not pass.
            auto fill = static_cast<unsigned char>(1 + next() % 250);
            std::memset(start, fill, size);
            live.push_back({start, size, fill});
        }
        ExpectApartAndIntact(live);
        // Every other block, in no particular order, goes back dirty.
        for (size_t i = 0; i < live.size();) {
            // Factor and increment are both odd, so the lowest bit flips with each draw and blocks
            // are freed and kept in turn: 200 of the first 400 go.
            if (next() % 2) {
                object_pool::FreeAny(live[i].start);
                // The last block fills the gap and `i` stays put, so the moved block gets its own
                // turn.
                live[i] = live.back();
                live.pop_back();
            } else {
                ++i;
            }
        }
        ExpectApartAndIntact(live);
    }
    for (const Block& b : live) object_pool::FreeAny(b.start);
}

TEST(ObjectPool, ObjectsMadeInsideAndOutsideThePoolAreFreedTheirOwnWay) {
    Engine engine;
    std::vector<GameObject*> outside, inside;
    {
        // In force until the closing brace, so the objects of the next loop are made with the pool
        // in use again.
        object_pool::Unpooled unpooled;
        for (int i = 0; i < 50; ++i) {
            GameObject* go = GameObject::Create("Outside" + std::to_string(i));
            go->AddComponent<BoxCollider>();
            outside.push_back(go);
        }
    }
    for (int i = 0; i < 50; ++i) {
        GameObject* go = GameObject::Create("Inside" + std::to_string(i));
        // A different mass for each body, so mixed-up storage shows.
        go->AddComponent<Rigidbody>()->SetMass(static_cast<float>(i + 1));
        inside.push_back(go);
    }
    // Freed crosswise: pooled objects while the pool is set aside, the others after.
    {
        object_pool::Unpooled unpooled;
        // Even indexes go, odd ones stay to be checked.
        for (size_t i = 0; i < inside.size(); i += 2) DestroyImmediate(inside[i]);
    }
    for (size_t i = 0; i < outside.size(); i += 2) DestroyImmediate(outside[i]);
    std::map<std::string, GameObject*> made;
    for (int i = 0; i < 50; ++i) {
        GameObject* go = GameObject::Create("Again" + std::to_string(i));
        // Masses from 100 to 149 cannot be mistaken for those of the survivors, which lie between
        // 2 and 50.
        go->AddComponent<Rigidbody>()->SetMass(100.0f + static_cast<float>(i));
        made[go->name()] = go;
    }
    // The new objects were made after half of the old ones were freed, so a block handed out twice
    // would show here as a changed name or mass.
    for (size_t i = 1; i < inside.size(); i += 2) {
        EXPECT_EQ("Inside" + std::to_string(i), inside[i]->name());
        EXPECT_EQ(static_cast<float>(i + 1), inside[i]->GetComponent<Rigidbody>()->mass());
    }
    for (size_t i = 1; i < outside.size(); i += 2) {
        EXPECT_EQ("Outside" + std::to_string(i), outside[i]->name());
        EXPECT_NE(nullptr, outside[i]->GetComponent<BoxCollider>());
    }
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(100.0f + static_cast<float>(i), made["Again" + std::to_string(i)]->GetComponent<Rigidbody>()->mass());
}

}  // namespace
}  // namespace platform
