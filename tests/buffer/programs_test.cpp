// pi_buffer and pi_buffer_quiet as a user sees them: the cases shared with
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

// The digits at the end of the text: the nines still held at the end are not written.
const Case own_cases[] = {
    // name                  program      arguments             stdout  stderr  exit
    {"held_nine_dropped",    P::printing, {"6"},                exact_text(5) + "\n", "", 0},
    {"six_nines_held",       P::printing, {"768"},              exact_text(762) + "\n", "", 0},
};

std::vector<Case> all_cases()
{
    std::vector<Case> cases = pitest::shared_front_end_cases("buffer", "");
    cases.insert(cases.end(), std::begin(own_cases), std::end(own_cases));
    return cases;
}

// Adds nothing to the base fixture; it gives these tests a suite name of their own, so they can be
// filtered separately.
class BufferPrograms : public pitest::BlackBox {};

// The whole comparison happens in the inherited check, so a new scenario needs a new row and no
// new test code.
TEST_P(BufferPrograms, Run) { check(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Table, BufferPrograms, ::testing::ValuesIn(all_cases()), pitest::case_name);

}  // namespace
