/*
 * Compares the easing curves with values worked by hand and checks that they hold their ends
 * exactly. One table feeds both parameterised tests, so a new row gets the value check and the end
 * checks together.
 */
#include "platform/tween/Ease.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::Ease;

// One point on one curve. A curve may have several rows, so that both halves of the in-out curves
// are covered; the name labels failures and test names.
struct EaseCase {
    const char* name;
    Ease ease;
    float t;
    float expected;
};

// Worked by hand from each curve's formula.
const EaseCase kCases[] = {
    {"Linear", Ease::Linear, 0.5f, 0.5f},
    {"InQuad", Ease::InQuad, 0.5f, 0.25f},
    {"OutQuad", Ease::OutQuad, 0.5f, 0.75f},
    {"InOutQuad", Ease::InOutQuad, 0.5f, 0.5f},
    {"InOutQuad", Ease::InOutQuad, 0.25f, 0.125f},
    {"InOutQuad", Ease::InOutQuad, 0.75f, 0.875f},
    {"InSine", Ease::InSine, 0.5f, 0.29289322f},  // 1 - cos(pi/4)
    {"OutSine", Ease::OutSine, 0.5f, 0.70710678f},
    {"InOutSine", Ease::InOutSine, 0.5f, 0.5f},
    {"InOutSine", Ease::InOutSine, 0.25f, 0.14644661f},  // (1 - cos(pi/4)) / 2
    {"InBack", Ease::InBack, 0.5f, -0.0876975f},         // 2.70158/8 - 1.70158/4
    {"OutBack", Ease::OutBack, 0.5f, 1.0876975f},
    {"InOutBack", Ease::InOutBack, 0.5f, 0.5f},
    {"InOutBack", Ease::InOutBack, 0.25f, -0.0996818f},  // c = 1.70158 * 1.525: (0.5 (c+1) - c) / 8
    {"InBounce", Ease::InBounce, 0.5f, 0.234375f},
    {"OutBounce", Ease::OutBounce, 0.5f, 0.765625f},  // second arc: 7.5625 (0.5 - 1.5/2.75)^2 + 0.75
    {"OutBounce", Ease::OutBounce, 0.2f, 0.3025f},    // first arc: 7.5625 * 0.04
    {"InOutBounce", Ease::InOutBounce, 0.5f, 0.5f},
    {"InOutBounce", Ease::InOutBounce, 0.25f, 0.1171875f},  // (1 - OutBounce(0.5)) / 2
};

class EaseValues : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseValues, MatchesTheWorkedValue) {
    const EaseCase& c = GetParam();
    EXPECT_NEAR(platform::Evaluate(c.ease, c.t), c.expected, 1e-5f) << c.name << " at " << c.t;
}

// Uses exact equality on purpose: a tween must land on its end value, not just near it. The row's
// own time and expected value play no part here.
TEST_P(EaseValues, StartsAtExactlyZeroAndEndsAtExactlyOne) {
    const EaseCase& c = GetParam();
    EXPECT_EQ(platform::Evaluate(c.ease, 0.0f), 0.0f) << c.name;
    EXPECT_EQ(platform::Evaluate(c.ease, 1.0f), 1.0f) << c.name;
    // Out of range times hold the ends, so an overshooting frame never overshoots the value.
    EXPECT_EQ(platform::Evaluate(c.ease, -0.5f), 0.0f) << c.name;
    // Matters most for the back curves, which pass outside 0 to 1 on the way but must not do so
    // after the end.
    EXPECT_EQ(platform::Evaluate(c.ease, 1.5f), 1.0f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, EaseValues, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EaseCase>& param) {
                             // Test names must be unique, and curves repeat in the table, so the
                             // row's index is added: the first InOutQuad row becomes InOutQuad_3.
                             return std::string(param.param.name) + "_" + std::to_string(param.index);
                         });

}  // namespace
