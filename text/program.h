// The body of a text program, which the run-time's start calls (start.cpp).
#pragma once

#include "text/parameters.h"

namespace text {
inline namespace PI_TEXT_WIDTH_NAMESPACE {

// Runs the program and returns its exit code. Output still buffered when it
// returns is written out by the program end.
int run_program(const parameters &params);

}  // namespace PI_TEXT_WIDTH_NAMESPACE
}  // namespace text
