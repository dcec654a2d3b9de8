#include "differential_suite.h"

#include <cstddef>
#include <string>
#include <vector>

#include "count_slices.h"
#include "kernel_harness.h"
#include "reference.h"

namespace pitest {

void PrintTo(const count_range &r, std::ostream *os)
{
    *os << "counts " << r.first << " to " << r.last;
}

std::string count_range_name(const ::testing::TestParamInfo<count_range> &info)
{
    return std::to_string(info.param.first) + "_to_" + std::to_string(info.param.last);
}

std::vector<count_range> every_count(const differential_form &form)
{
    const CountSlices slices{form.top_count, 24};
    std::vector<count_range> ranges;
    for (int k = 0; k < slices.slices; k++)
        ranges.push_back({&form, slices.first(k), slices.last(k)});
    return ranges;
}

std::vector<count_range> large_runs(const differential_form &form)
{
    std::vector<count_range> ranges;
    for (int32_t first : form.runs)
        ranges.push_back({&form, first, first + counts_together - 1});
    return ranges;
}

void PrintTo(end_rule rule, std::ostream *os)
{
    switch (rule) {
    case end_rule::held_nines_left_out:
        *os << "held nines left out";
        return;
    case end_rule::held_nines_paid_out:
        *os << "held nines paid out";
        return;
    case end_rule::held_nines_as_9s:
        *os << "held nines as 9s";
        return;
    }
}

std::string end_rule_name(const ::testing::TestParamInfo<end_rule> &info)
{
    switch (info.param) {
    case end_rule::held_nines_left_out:
        return "HeldNinesLeftOut";
    case end_rule::held_nines_paid_out:
        return "HeldNinesPaidOut";
    case end_rule::held_nines_as_9s:
        return "HeldNinesAs9s";
    }
    return "Unknown";
}

namespace {

// For every count n from first to last, the form's text must equal the plain
// spigot's. The plain texts are made counts_together at a time, side by side.
void expect_same_texts(const count_range &r)
{
    for (int32_t first = r.first; first <= r.last; first += counts_together) {
        std::vector<int32_t> counts;
        for (int32_t n = first; n <= r.last && n < first + counts_together; n++)
            counts.push_back(n);
        const std::vector<std::string> plain = plain_texts(r.form->rule, counts);
        for (std::size_t a = 0; a < counts.size(); a++)
            ASSERT_EQ(r.form->text(counts[a]), plain[a]) << "n=" << counts[a];
    }
}

// The examples of each rule, the plain texts of eight counts.
struct rule_examples {
    PlainCounts counts;
    PlainTexts texts;
};

// exact_text(n) with its last digit one lower: the text of a count whose last
// digit is not corrected yet.
std::string last_digit_low(int n)
{
    std::string text = exact_text(n);
    text.back() = static_cast<char>(text.back() - 1);
    return text;
}

rule_examples examples_of(end_rule rule)
{
    switch (rule) {
    case end_rule::held_nines_left_out:
        // The held nines left out, the uncorrected last digit and the
        // corrected one of the next count.
        return {{0, 1, 6, 32, 33, 768, 769, 1000},
                {"0", "02", exact_text(5), last_digit_low(32), exact_text(33), exact_text(762), exact_text(769),
                 exact_text(1000)}};
    case end_rule::held_nines_paid_out:
        // The digit 3 missing for one digit, the last digit not raised for 32
        // and raised for 50, and the nines paid out at 768.
        return {{0, 1, 12, 32, 50, 768, 769, 1000},
                {"0", "02", exact_text(12), exact_text(31) + "4", exact_text(50), exact_text(768), exact_text(769),
                 exact_text(1000)}};
    case end_rule::held_nines_as_9s:
        // The held nines written as 9s at the end, the uncorrected last digit
        // and the corrected one of the next count.
        return {{0, 1, 6, 32, 33, 46, 768, 1000},
                {"0", "02", exact_text(6), last_digit_low(32), exact_text(33), exact_text(46), exact_text(768),
                 exact_text(1000)}};
    }
    return {};
}

}  // namespace

}  // namespace pitest

TEST_P(EqualsPlain, ForEveryCountOfTheSlice)
{
    pitest::expect_same_texts(GetParam());
}

// Larger arrays, each count in a run of consecutive ones, so that the last
// batch and the last integer sweep meet every number of steps left.
TEST_P(EqualsPlainLarge, ForEightCountsFromHere)
{
    pitest::expect_same_texts(GetParam());
}

// The reference is the spigot: the rule's examples come out as known.
TEST_P(PlainReference, SpellsTheExamplesOfTheRule)
{
    const pitest::rule_examples examples = pitest::examples_of(GetParam());
    EXPECT_EQ(pitest::plain_texts(GetParam(), examples.counts), examples.texts);
}

// Counts of different heights side by side, a lane left unused among them:
// each count's step values are those of the harness's sweep over its array
// alone.
TEST_P(PlainReference, SideBySideAsEachCountAlone)
{
    const std::vector<int32_t> counts = {300, 0, 1, 7, 299, 40};
    pitest::plain_runs runs(counts);
    runs.step(310);
    for (std::size_t a = 0; a < counts.size(); a++) {
        std::vector<int32_t> cell(static_cast<std::size_t>(10 * counts[a] / 3), 2);
        std::vector<uint8_t> values(310);
        pitest::plain_steps(cell.data(), static_cast<int32_t>(cell.size()), 310, values.data(),
                            pitest::cell_order::bottom_first);
        EXPECT_EQ(runs.values(a), values) << "count " << counts[a];
    }
}
