// The progress line of pi_stream: while a long computation runs and standard
// error is a terminal, one line there says how many of the steps are done,
// the time elapsed and an estimate of the time left. It is erased before
// anything else is written. When standard error is no terminal nothing is
// written and the generator runs as it does without an observer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace stream {

// pidigitstring(n) with a progress line on standard error, erased when it
// returns or throws.
std::string pidigitstring_showing_progress(int32_t n);

// The text of the line for done of total steps and elapsed_seconds elapsed,
// as "pi: 12,288 of 80,000 steps, 0:03 elapsed, about 0:16 left"; done is
// taken as total when above it. Formed without allocating, so that no want of
// memory can arise while the line is up.
struct progress_text {
    static constexpr std::size_t capacity = 81;  // two counts of 10 characters and two times of 12
    std::array<char, capacity> chars{};
    std::size_t length = 0;

    std::string_view view() const { return {chars.data(), length}; }
};
progress_text progress_line_text(int32_t done, int32_t total, double elapsed_seconds);

}  // namespace stream
