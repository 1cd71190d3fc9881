#include "core/Cfg.h"

#include <gtest/gtest.h>

#include <iterator>

namespace game::testing {
namespace {

// The platform labels X1.0 to X4.0: each literal is the float nearest to its decimal value.
constexpr float expectedMult[] = {1.0f, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f, 1.7f, 1.8f, 1.9f, 2.0f,
                                  2.1f, 2.2f, 2.3f, 2.4f, 2.5f, 2.6f, 2.7f, 2.8f, 2.9f, 3.0f, 3.1f,
                                  3.2f, 3.3f, 3.4f, 3.5f, 3.6f, 3.7f, 3.8f, 3.9f, 4.0f};

TEST(Cfg, EveryMultiplierIsTheFloatNearestToItsLabel) {
    static_assert(Cfg::mult.size() == std::size(expectedMult));
    for (size_t i = 0; i < Cfg::mult.size(); ++i) EXPECT_EQ(Cfg::mult[i], expectedMult[i]) << "entry " << i;
}

}  // namespace
}  // namespace game::testing
