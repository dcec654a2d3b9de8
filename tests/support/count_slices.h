// Counts 0 to top split into slices of about equal cost, so that the slices
// of a range test run in parallel. A count n costs about n^2 cell updates, so
// the counts up to m cost about m^3: slice k starts at (top+1)*cbrt(k/slices).
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

namespace pitest {

struct CountSlices {
    int32_t top;
    int slices;

    int32_t first(int k) const
    {
        return static_cast<int32_t>(std::lround((top + 1) * std::cbrt(double(k) / slices)));
    }
    int32_t last(int k) const { return first(k + 1) - 1; }
    std::string name(int k) const { return std::to_string(first(k)) + "_to_" + std::to_string(last(k)); }
};

}  // namespace pitest
