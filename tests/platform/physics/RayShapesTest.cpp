/*
 * Checks the functions that find where a ray first enters a box, a sphere or a capsule, each shape
 * centred on the origin. One parameterised test serves them all: a table row holds a cast to run
 * and the distance and normal it should give, or says that it should give nothing. For all three
 * shapes a ray that starts inside counts as not entering. The rows share only two constants and
 * need no engine, so each stands alone.
 */
#include "platform/physics/RayShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace platform {
namespace {

struct EntryCase {
    const char* name;
    // Kept as a function so that the cast runs in the test body, under the name of its case, and
    // not while the table is being built.
    std::function<std::optional<RayEntry>()> cast;
    bool enters;
    // Measured along the ray from its origin. Like the normal, it is read only when `enters` is
    // true, so the rows that miss leave both at zero.
    float distance;
    Vector3 normal;
};

class RayShapesTest : public testing::TestWithParam<EntryCase> {};

TEST_P(RayShapesTest, EntersWhereTheShapeIsFirstMetOrNowhere) {
    const EntryCase& c = GetParam();
    std::optional<RayEntry> entry = c.cast();
    // Ends the test if a hit and a miss are mixed up; past this line an empty entry is an expected
    // one.
    ASSERT_EQ(entry.has_value(), c.enters);
    if (!entry) return;
    EXPECT_NEAR(entry->distance, c.distance, 1e-5f);
    // The length of the difference fails for a normal that points the wrong way and for one that
    // is not of unit length.
    EXPECT_NEAR(glm::length(entry->normal - c.normal), 0, 1e-5f)
        << entry->normal.x << " " << entry->normal.y << " " << entry->normal.z;
}

// Half extents: the box reaches from -3 to 3 along z, so a ray from z -10 meets it after 7.
const Vector3 Box{1, 2, 3};
const Vector3 Along{0, 0, 1};

INSTANTIATE_TEST_SUITE_P(
    Physics, RayShapesTest,
    testing::Values(EntryCase{"BoxFace",
                              [] {
                                  return RayEntersBox({0, 0, -10}, Along, Box, 20);
                              },
                              true,
                              7,
                              {0, 0, -1}},
                    EntryCase{
                        "BoxFromAboveAtASlant",
                        [] {
                            // The ray passes x = -1 after 1.5 along each axis but is still above
                            // the box; it comes down to y = 2 after 3, at x = 0.5. The later
                            // crossing is the entry, so the distance is 3 * sqrt(2) and the normal
                            // is that of the top.
                            return RayEntersBox({-2.5f, 5, 0}, glm::normalize(Vector3(1, -1, 0)), Box, 20);
                        },
                        true,
                        3 * std::sqrt(2.0f),
                        {0, 1, 0}},
                    EntryCase{"BoxSideFacing",
                              [] {
                                  return RayEntersBox({5, 0, 0}, {-1, 0, 0}, Box, 20);
                              },
                              true,
                              4,
                              {1, 0, 0}},
                    EntryCase{"BoxMissedBeside",
                              [] {
                                  return RayEntersBox({1.5f, 0, -10}, Along, Box, 20);
                              },
                              false,
                              0,
                              {}},
                    EntryCase{"BoxBehind",
                              [] {
                                  return RayEntersBox({0, 0, 10}, Along, Box, 20);
                              },
                              false,
                              0,
                              {}},
                    EntryCase{"BoxBeyondReach",
                              [] {
                                  // The near face is 7 away, just past this reach.
                                  return RayEntersBox({0, 0, -10}, Along, Box, 6.9f);
                              },
                              false,
                              0,
                              {}},
                    EntryCase{"BoxFromInside",
                              [] {
                                  return RayEntersBox({0, 0, 0}, Along, Box, 20);
                              },
                              false,
                              0,
                              {}},
                    EntryCase{"Sphere",
                              [] {
                                  return RayEntersSphere({0, 0, -5}, Along, 2, 20);
                              },
                              true,
                              3,
                              {0, 0, -1}},
                    EntryCase{"SphereGrazedOffCentre",
                              [] {
                                  // One off the centre of a sphere of radius 2, the half chord is
                                  // sqrt(4 - 1), which is taken off the 5 to the centre plane. The
                                  // normal is the point met, (1, 0, -sqrt(3)), divided by the
                                  // radius.
                                  return RayEntersSphere({1, 0, -5}, Along, 2, 20);
                              },
                              true,
                              5 - std::sqrt(3.0f),
                              {0.5f, 0, -std::sqrt(3.0f) / 2}},
                    EntryCase{"SphereMissed",
                              [] {
                                  return RayEntersSphere({2.1f, 0, -5}, Along, 2, 20);
                              },
                              false,
                              0,
                              {}},
                    EntryCase{"SphereFromInside",
                              [] {
                                  return RayEntersSphere({0, 0, 1}, Along, 2, 20);
                              },
                              false,
                              0,
                              {}},
                    // An upright capsule 0.5 across, its segment from -1 to 1.
                    EntryCase{"CapsuleSide",
                              [] {
                                  // The radius is 0.5 and the segment's half length 1; the last 1
                                  // picks the y axis. At y 0.5 the ray meets the straight side,
                                  // 0.5 before the axis.
                                  return RayEntersCapsule({0, 0.5f, -5}, Along, 0.5f, 1, 1, 20);
                              },
                              true,
                              4.5f,
                              {0, 0, -1}},
                    EntryCase{"CapsuleTopCap",
                              [] {
                                  // The cap adds the radius to the segment's end, so the top is at
                                  // 1.5 and the ray from 5 travels 3.5.
                                  return RayEntersCapsule({0, 5, 0}, {0, -1, 0}, 0.5f, 1, 1, 20);
                              },
                              true,
                              3.5f,
                              {0, 1, 0}},
                    EntryCase{"CapsuleCapFromTheSide",
                              [] {
                                  // 0.3 above the segment's end only the cap is left to meet:
                                  // sqrt(0.25 - 0.09) = 0.4 before the axis, with the normal (0,
                                  // 0.3, -0.4) / 0.5.
                                  return RayEntersCapsule({0, 1.3f, -5}, Along, 0.5f, 1, 1, 20);
                              },
                              true,
                              5 - 0.4f,
                              {0, 0.6f, -0.8f}},
                    EntryCase{"CapsuleMissedAbove",
                              [] {
                                  return RayEntersCapsule({0, 1.6f, -5}, Along, 0.5f, 1, 1, 20);
                              },
                              false,
                              0,
                              {}},
                    EntryCase{"CapsuleLyingAlongX",
                              [] {
                                  // Axis 0 lays the segment along x. At x 1.2 the ray is 0.2 past
                                  // its end and meets the cap at a height of sqrt(0.25 - 0.04).
                                  return RayEntersCapsule({1.2f, 5, 0}, {0, -1, 0}, 0.5f, 1, 0, 20);
                              },
                              true,
                              5 - std::sqrt(0.21f),
                              {0.4f, std::sqrt(0.21f) / 0.5f, 0}},
                    EntryCase{"CapsuleFromInside",
                              [] {
                                  return RayEntersCapsule({0, 0.9f, 0}, Along, 0.5f, 1, 1, 20);
                              },
                              false,
                              0,
                              {}}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace platform
