#pragma once
// Props beside the course: a steady scatter along both sides of every stretch, kept off the lane and the
// corners, the same on every run of the tool for the same seed.

#include "CoursePath.h"

#include <string>
#include <vector>

namespace levels {

struct Prop {
    std::string templatePath;
    Point at;
    float yaw = 0;
    float scale = 1;
};

// `halfWidth` is half the lane's width; `clearance` how far from a lane's edge the props keep.
std::vector<Prop> ScatterDressing(const Course& course, const CoursePath& path, float halfWidth, float clearance);

// Whether `at` lies on a stretch's lane, or within `margin` of it.
bool NearLane(const CoursePath& path, Point at, float halfWidth, float margin);

}  // namespace levels
