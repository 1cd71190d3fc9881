#pragma once
// The value below which `fraction` of the samples lie (1 gives the largest), for frame-time counters.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace bench {

inline double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t at = static_cast<size_t>(fraction * static_cast<double>(values.size()));
    return values[std::min(values.size() - 1, at)];
}

}  // namespace bench
