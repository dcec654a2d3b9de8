// The reference digits of pi, for checking digit texts.
#pragma once

#include <string>
#include <string_view>

namespace pitest {

// "3" followed by the first decimal digits of pi (20,001 characters).
std::string_view reference_pi();

// "0" followed by the first n digits of pi ("3" first): the digit text of a
// count whose digits all come out right.
std::string exact_text(int n);

}  // namespace pitest
