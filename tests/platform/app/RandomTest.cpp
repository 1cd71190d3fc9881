/*
 * Tests the static Random generator: its sequences depend on the seed alone, integer ranges leave
 * out their upper end, and float ranges include both ends. The generator's state is shared, so
 * each test that draws from it seeds it first with InitState. FromBits turns given bits into a
 * float without a draw, which lets the exact ends be tested directly instead of waiting for a rare
 * value.
 */
#include "platform/app/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <vector>

namespace platform {
namespace {

// Seeds anew on each call, so two calls in one expectation do not depend on which is evaluated
// first.
std::vector<uint32_t> Draw(uint64_t seed, int count) {
    Random::InitState(seed);
    std::vector<uint32_t> bits;
    for (int i = 0; i < count; ++i) bits.push_back(Random::NextBits());
    return bits;
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
    EXPECT_EQ(Draw(42, 200), Draw(42, 200));
    EXPECT_NE(Draw(42, 200), Draw(43, 200));
    EXPECT_NE(Draw(0, 200), Draw(1, 200));

    // Interleaves the three kinds of draw, so that switching between them must also be repeatable.
    auto mixed = [](uint64_t seed) {
        Random::InitState(seed);
        std::vector<float> values;
        for (int i = 0; i < 50; ++i) {
            values.push_back(static_cast<float>(Random::Range(-10, 10)));
            values.push_back(Random::Range(-1.0f, 1.0f));
            values.push_back(Random::value());
        }
        return values;
    };
    EXPECT_EQ(mixed(7), mixed(7));
}

TEST(Random, IntegerRangesExcludeTheUpperEndAndCoverTheRest) {
    struct Case {
        int min, max;
    };
    // {-3, -1} may give only -3 and -2, and {7, 8} only 7.
    const Case cases[] = {{0, 2}, {0, 10}, {-5, 5}, {-3, -1}, {100, 107}, {7, 8}};
    Random::InitState(1234);
    for (const Case& c : cases) {
        std::map<int, int> seen;
        for (int i = 0; i < 20000; ++i) ++seen[Random::Range(c.min, c.max)];
        EXPECT_EQ(c.max - c.min, static_cast<int>(seen.size())) << c.min << ".." << c.max;
        EXPECT_EQ(c.min, seen.begin()->first);
        EXPECT_EQ(c.max - 1, seen.rbegin()->first);
        // Roughly even: every value within 10% of its share.
        double share = 20000.0 / (c.max - c.min);
        // For {0, 10} the share is 2000, so each count must lie between 1800 and 2200. The fixed
        // seed keeps the outcome the same on every run.
        for (auto [value, count] : seen) EXPECT_NEAR(share, count, share * 0.1) << value;
    }
}

TEST(Random, TheWidestIntegerRangeStaysInside) {
    Random::InitState(99);
    bool sawNegative = false, sawPositive = false;
    for (int i = 0; i < 10000; ++i) {
        // The width of this range, 4294967295, does not fit in an int, so a plain int subtraction
        // would overflow.
        int v = Random::Range(INT_MIN, INT_MAX);
        EXPECT_NE(INT_MAX, v);
        sawNegative |= v < 0;
        sawPositive |= v > 0;
    }
    EXPECT_TRUE(sawNegative && sawPositive);
}

TEST(Random, AnEmptyOrReversedIntegerRangeGivesItsLowerEnd) {
    Random::InitState(5);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(5, Random::Range(5, 5));
        // Reversed bounds give the first argument, 5, not the smaller number, 1.
        EXPECT_EQ(5, Random::Range(5, 1));
    }
}

TEST(Random, FloatRangesIncludeBothEndsExactly) {
    struct Case {
        float min, max;
    };
    // Pairs where min + (max - min) * 1 does not land exactly on max in float.
    const Case cases[] = {{0, 1},       {-3.3f, 7.9f}, {-7.9f, 3.3f}, {-100.7f, -1.3f},
                          {0.7f, 0.1f}, {0.1f, 0.7f},  {1e-3f, 1e6f}, {5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        EXPECT_EQ(c.min, Random::FromBits(0, c.min, c.max));
        EXPECT_EQ(c.max, Random::FromBits(UINT32_MAX, c.min, c.max));
        // Every draw in between stays inside and grows with the bits.
        float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
        float previous = c.min;
        // The counter is 64 bits wide because a 32-bit one could never exceed UINT32_MAX and the
        // loop would not end. The step gives 257 samples.
        for (uint64_t bits = 0; bits <= UINT32_MAX; bits += 0x00FFFFFF) {
            float v = Random::FromBits(static_cast<uint32_t>(bits), c.min, c.max);
            EXPECT_GE(v, lo);
            EXPECT_LE(v, hi);
            // A reversed pair such as {0.7, 0.1} starts at 0.7 for zero bits and falls as the bits
            // grow.
            if (c.max >= c.min)
                EXPECT_GE(v, previous);
            else
                EXPECT_LE(v, previous);
            previous = v;
        }
    }
    EXPECT_EQ(0.0f, Random::FromBits(0));
    EXPECT_EQ(1.0f, Random::FromBits(UINT32_MAX));
    // UINT32_MAX / 2 + 1 is 2^31, the middle of the range.
    EXPECT_EQ(0.5f, Random::FromBits(UINT32_MAX / 2 + 1));
}

TEST(Random, DrawnFloatsStayInsideTheirRange) {
    Random::InitState(77);
    float lowest = 1, highest = 0;
    for (int i = 0; i < 100000; ++i) {
        float v = Random::value();
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        float r = Random::Range(-3.3f, 7.9f);
        ASSERT_GE(r, -3.3f);
        ASSERT_LE(r, 7.9f);
    }
    EXPECT_GE(lowest, 0.0f);
    EXPECT_LE(highest, 1.0f);
    // About 100 of the 100000 draws should fall below 0.001, and as many above 0.999.
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
    EXPECT_EQ(5.0f, Random::Range(5.0f, 5.0f));
}

}  // namespace
}  // namespace platform
