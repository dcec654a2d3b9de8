// The differential suite, written once for every form: the form's digit text
// equals the plain spigot's (plain_spigot.h), spelt by the form's end rule,
// for every count from 0 to a top count and for runs of larger counts; and
// the plain spigot spells the examples of that rule as they are known.
// differential_suite.cpp holds the tests; a form's program compiles it in
// (the object library pi_differential_suite) and instantiates the three
// suites with the form's name and its adapter:
//
//   const pitest::differential_form form = {pitest::end_rule::held_nines_left_out, swept_text, 3000, {4997, 9996}};
//   INSTANTIATE_TEST_SUITE_P(Buffer, EqualsPlain, ::testing::ValuesIn(pitest::every_count(form)),
//                            pitest::count_range_name);
//   INSTANTIATE_TEST_SUITE_P(Buffer, EqualsPlainLarge, ::testing::ValuesIn(pitest::large_runs(form)),
//                            pitest::count_range_name);
//   INSTANTIATE_TEST_SUITE_P(Buffer, PlainReference, ::testing::Values(form.rule), pitest::end_rule_name);
//
// Every test name so starts with the form's: "Buffer/EqualsPlain.ForEveryCountOfTheSlice/0_to_1039".
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "plain_spigot.h"

namespace pitest {

// What the suite needs of a form.
struct differential_form {
    end_rule rule;                   // how its digit text ends
    std::string (*text)(int32_t n);  // its digit text for n
    int32_t top_count;               // every count from 0 to this is checked
    std::vector<int32_t> runs;       // and counts_together counts from each of these
};

// Counts first to last of a form, checked in one test.
struct count_range {
    const differential_form *form;
    int32_t first;
    int32_t last;
};

// "counts 0 to 1039".
void PrintTo(const count_range &r, std::ostream *os);

// The GoogleTest name of a range: "0_to_1039".
std::string count_range_name(const ::testing::TestParamInfo<count_range> &info);

// The counts 0 to form.top_count in slices of about equal cost, so that the
// slices run in parallel.
std::vector<count_range> every_count(const differential_form &form);

// Each of form.runs and the counts_together - 1 counts after it.
std::vector<count_range> large_runs(const differential_form &form);

// PlainReference's case is the form's end rule: "held nines left out", and
// its GoogleTest name "HeldNinesLeftOut".
void PrintTo(end_rule rule, std::ostream *os);
std::string end_rule_name(const ::testing::TestParamInfo<end_rule> &info);

}  // namespace pitest

class EqualsPlain : public ::testing::TestWithParam<pitest::count_range> {};
class EqualsPlainLarge : public ::testing::TestWithParam<pitest::count_range> {};
class PlainReference : public ::testing::TestWithParam<pitest::end_rule> {};
