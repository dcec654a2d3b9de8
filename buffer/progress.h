// The progress line of a printing program: while a long computation runs and
// standard error is a terminal, one line there says how many of the steps are
// done, the time elapsed and an estimate of the time left. It is erased before
// anything else is written, and when a signal ends the program while it
// shows (SIGINT, SIGTERM, SIGHUP, SIGQUIT and the others whose default is to
// end it; on Windows, Ctrl-C, Ctrl-Break or closing the console). SIGTSTP
// erases it before the program stops, and it is drawn again when the program
// continues. It is drawn only while the program's process group is the
// terminal's foreground group: a job in the background writes nothing there,
// so it neither draws over the shell nor stops for writing (stty tostop), and
// it draws the line again once brought to the foreground. The times on the
// line leave out the time the program was stopped. When standard error is no
// terminal nothing is written, no handler is set, and the computation runs as
// it does without an observer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace buffer {

// spigot_digits(n, text) with the progress line, erased when it returns.  // [form]
void spigot_digits_showing_progress(int32_t n, char *text);  // [form]

// The longest line: two counts of 13 characters ("2,147,483,647"), two times
// of 12 (times are held at a billion seconds) and 37 of words.
constexpr std::size_t max_progress_line = 87;

// The text of the line for done of total steps and elapsed_seconds elapsed,
// as "pi: 12,288 of 80,000 steps, 0:03 elapsed, about 0:16 left"; done is
// taken as total when above it, and a negative count as 0. Formed without
// allocating, so that no want of memory can arise while the line is up.
struct progress_text {
    std::array<char, max_progress_line> chars{};
    std::size_t length = 0;

    std::string_view view() const { return {chars.data(), length}; }
};
progress_text progress_line_text(int32_t done, int32_t total, double elapsed_seconds);

}  // namespace buffer
