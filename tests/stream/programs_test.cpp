// pi_stream and pi_stream_quiet as a user sees them: the cases shared with
// the other form of the same front end (front_end_cases.h), and this form's own.
#include <iterator>
#include <vector>

#include "blackbox.h"
#include "front_end_cases.h"
#include "reference.h"

using pitest::Case;
using pitest::exact_text;
using P = pitest::Program;

namespace {

// The digits at the end of the text: the nines still held at the end are
// paid out, and one more step decides the last digit.
const Case own_cases[] = {
    // name                  program      arguments             stdout  stderr  exit
    {"one",                  P::printing, {"1"},                "02\n", "", 0},
    {"last_digit_low",       P::printing, {"32"},               exact_text(31) + "4\n", "", 0},
    {"last_digit_raised",    P::printing, {"50"},               exact_text(50) + "\n", "", 0},
    {"six_nines_paid_out",   P::printing, {"768"},              exact_text(768) + "\n", "", 0},
    {"after_six_nines",      P::printing, {"769"},              exact_text(769) + "\n", "", 0},
};

std::vector<Case> all_cases()
{
    std::vector<Case> cases = pitest::shared_front_end_cases("stream", "\n");
    cases.insert(cases.end(), std::begin(own_cases), std::end(own_cases));
    return cases;
}

// Both programs share this suite, and each row names the one it runs. The rows that close standard
// streams rest on a POSIX rule: open returns the lowest free descriptor. With descriptor 1 closed,
// FILE can itself become descriptor 1, and whatever is then written to standard output lands among
// the digits; with 2 closed, an error message can do the same. Such rows therefore compare the
// whole content of FILE, not just the exit code.
class StreamPrograms : public pitest::BlackBox {};

// The rows with within_ms ask for 1,000,000 digits so that the time tells a refusal made before
// the computation from one made after it; with 10 digits both would be quick and the limit would
// show nothing.
TEST_P(StreamPrograms, Run) { check(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Table, StreamPrograms, ::testing::ValuesIn(all_cases()), pitest::case_name);

}  // namespace
