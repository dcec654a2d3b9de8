// The digit text of pi as a string, drained from a pigenerator.
#pragma once

#include <cstdint>
#include <string>

#include "stream/pigenerator.h"

namespace stream {

// "0" followed by the first n digits of pi as the generator yields them:
// n+1 characters. Throws what the generator's construction throws
// (std::length_error, std::bad_alloc) and std::bad_alloc for the string.
std::string pidigitstring(int32_t n);

// As above, from a generator that calls observer with context as the steps
// run (step_observer).
std::string pidigitstring_observed(int32_t n, step_observer observer, void *context);

}  // namespace stream
