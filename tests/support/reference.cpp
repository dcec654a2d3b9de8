/*
 * Serves the stored digits of pi and cuts expected texts from them.
 */
#include "reference.h"

#include <stdexcept>

#include "reference_digits.h"

namespace pitest {

std::string_view reference_pi()
{
    return {reference_pi_digits, sizeof reference_pi_digits - 1};
}

std::string exact_text(int n)
{
    std::string_view pi = reference_pi();
    // Without this check substr would silently shorten the text for too large an n.
    if (n < 0 || static_cast<std::size_t>(n) > pi.size())
        throw std::out_of_range("count beyond the reference digits");
    std::string text(1, '0');
    text.append(pi.substr(0, static_cast<std::size_t>(n)));
    return text;
}

}  // namespace pitest
