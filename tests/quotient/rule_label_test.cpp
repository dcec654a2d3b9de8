// Each kernel row's float quotient, computed by the kernel's own code through
// its float_quotients probe, against the emulation of the rule its row names,
// bit for bit. quotient_check proves a named rule exact within its reach;
// this ties the name to the code: beyond the named rule's reach the rules
// part, so a row whose rule is renamed without its code, or whose set's
// instructions compute another rule (an unfused mul_add under a fused name,
// a floor that rounds to nearest), fails here.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "exact.h"
#include "quotient_rows.h"

namespace {

using quotient::divisor;
using quotient::rounding;

constexpr emulation all_rules[] = {emulation::nearest_unfused, emulation::nearest_fused, emulation::floor_half,
                                   emulation::floor_half_down_fused};

const char *name_of(emulation rule)
{
    switch (rule) {
    case emulation::nearest_unfused:
        return "nearest_unfused";
    case emulation::nearest_fused:
        return "nearest_fused";
    case emulation::floor_half:
        return "floor_half";
    case emulation::floor_half_down_fused:
        return "floor_half_down_fused";
    }
    return "?";
}

// The quotient a rule gives for the float y at the cell of dv, y being
// x + o with the rule's own offset.
float emulated(emulation rule, float y, const divisor<float> &dv)
{
    switch (rule) {
    case emulation::nearest_unfused: {
        const float product = y * dv.inv;
        return (product + quotient::round_shift<float>) - quotient::round_shift<float>;
    }
    case emulation::nearest_fused:
        return static_cast<float>(quotient::rounded_product(y, dv, rounding::nearest));
    case emulation::floor_half:
        return std::floor(y * dv.inv);
    case emulation::floor_half_down_fused:
        return static_cast<float>(quotient::rounded_product(y, dv, rounding::down));
    }
    return 0;
}

bool nearest(emulation rule)
{
    return rule == emulation::nearest_unfused || rule == emulation::nearest_fused;
}

// The values of y next to the steps of the quotient at cell i, for a rule of
// offset -i (x = k*d and x = k*d + 2i, the remainders 0 and 2i) or 1/2
// (x = k*d - 1 and x = k*d), for every quotient k the cell meets.
void add_candidates(bool offset_minus_i, int32_t i, std::vector<float> &y, std::vector<int32_t> &cells)
{
    const int64_t d = 2 * int64_t{i} + 1;
    for (int64_t k = 0; k <= 19; k++) {
        const double values[2] = {offset_minus_i ? double(k * d - i) : double(k * d) - 0.5,
                                  offset_minus_i ? double(k * d + i) : double(k * d) + 0.5};
        for (const double value : values)
            if (value >= (offset_minus_i ? -double(i) : 0.5) && value <= (offset_minus_i ? 38.0 * i + 19 : 39.0 * i + 19.5)) {
                y.push_back(static_cast<float>(value));
                cells.push_back(i);
            }
    }
}

uint32_t bits(float f)
{
    uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

std::string row_name(const ::testing::TestParamInfo<kernel_row> &info)
{
    return std::string(info.param.form) + "_" + info.param.path;
}

}  // namespace

// The row by its name, in the test's name and its failures.
void PrintTo(const kernel_row &row, std::ostream *out)
{
    *out << row.form << " " << row.path;
}

namespace {

class RuleLabel : public ::testing::TestWithParam<kernel_row> {};

// From the cell above the named rule's reach (as the kernel states it), as far
// as y stays below 2^24.
TEST_P(RuleLabel, KernelQuotientIsTheNamedRule)
{
    const kernel_row &row = GetParam();
    if (!row.runs_here())
        GTEST_SKIP() << row.form << " " << row.path << " does not run on this processor";
    const emulation named = row.float_rule;
    std::vector<float> y;
    std::vector<int32_t> cells;
    const int32_t first = row.float_reach + 1;
    for (int32_t i = first; i < first + 60000 && 39 * i + 20 < (1 << 24); i++)
        add_candidates(nearest(named), i, y, cells);
    std::vector<float> q(y.size());
    row.float_quotients(y.data(), cells.data(), static_cast<int32_t>(y.size()), q.data());

    int mismatches = 0;
    int parted[4] = {};  // per rule: the candidates where it and the named rule give other quotients
    for (size_t n = 0; n < y.size(); n++) {
        const divisor<float> dv = quotient::divisor_of<float>(cells[n]);
        const float expected = emulated(named, y[n], dv);
        if (bits(q[n]) != bits(expected) && ++mismatches <= 5)
            ADD_FAILURE() << row.form << " " << row.path << ": cell " << cells[n] << ", y = " << y[n] << ": the kernel's q "
                          << q[n] << ", " << name_of(named) << " gives " << expected;
        for (int r = 0; r < 4; r++)
            if (emulated(all_rules[r], y[n], dv) != expected)
                parted[r]++;
    }
    EXPECT_EQ(mismatches, 0) << "of " << y.size() << " values";
    // The values reach every other rule: each gives another quotient at some
    // of them, so the kernel computing it would have failed above.
    for (int r = 0; r < 4; r++) {
        if (all_rules[r] != named) {
            EXPECT_GT(parted[r], 0) << name_of(all_rules[r]) << " agrees with " << name_of(named) << " everywhere tried";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, RuleLabel, ::testing::ValuesIn(kernel_rows()), row_name);
// A build without a vector set has no row.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RuleLabel);

}  // namespace
