#include "buffer/progress.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include "buffer/spigot_digits.h"

namespace buffer {

namespace {

// A run shorter than this shows no line at all.
constexpr double first_line_after = 1.0;
// The line is rewritten at the first batch boundary this long after the last.
constexpr double update_every = 0.2;
// Batches stay as long as the routine makes them, though at large counts a
// batch lasts seconds and the line is then rewritten once a batch: shorter
// batches cost time there. The cost of the line on a terminal, against none:
//   hyperfine -w1 -r3 'script -qc "pi_buffer 200000 out.txt" /dev/null' 'pi_buffer 200000 out.txt 2>/dev/null'

typedef std::chrono::steady_clock progress_clock;

struct progress_state {
    int32_t total;
    progress_clock::time_point start;
    double shown_at;  // seconds since start of the last write
    int shown;        // characters of the line now on the terminal, 0 for none
};

bool stderr_is_terminal()
{
#ifdef _WIN32
    DWORD mode;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
#else
    return isatty(STDERR_FILENO) == 1;
#endif
}

// The terminal's width in characters, 0 when it cannot be told.
int terminal_columns()
{
#ifdef _WIN32
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info) == 0)
        return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
#else
    winsize size;
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0)
        return 0;
    return size.ws_col;
#endif
}

// Writes count in decimal with commas between groups of three; returns the end.
char *put_count(char *out, int32_t count)
{
    char digits[16];
    int n = 0;
    uint32_t rest = count < 0 ? 0u : static_cast<uint32_t>(count);
    do {
        digits[n++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    while (n > 0) {
        *out++ = digits[--n];
        if (n > 0 && n % 3 == 0)
            *out++ = ',';
    }
    return out;
}

// Writes seconds, rounded to whole seconds, as m:ss, or h:mm:ss from an hour
// on; returns the end. At most 12 characters.
char *put_time(char *out, double seconds)
{
    // Far beyond any run; keeps the conversion in range.
    if (!(seconds < 1e9))
        seconds = 1e9;
    long long whole = seconds > 0 ? static_cast<long long>(seconds + 0.5) : 0;
    char text[32];
    int n;
    if (whole >= 3600)
        n = std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        n = std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    std::memcpy(out, text, static_cast<std::size_t>(n));
    return out + n;
}

void put_text(char **out, const char *text)
{
    std::size_t n = std::strlen(text);
    std::memcpy(*out, text, n);
    *out += n;
}

void write_line(progress_state *state, const char *line, int length)
{
    int columns = terminal_columns();
    // A line as wide as the terminal would wrap, and "\r" would not reach its start.
    if (columns > 0 && length > columns - 1)
        length = columns - 1;
    char out[1 + max_progress_line];
    int n = 0;
    out[n++] = '\r';
    std::memcpy(out + n, line, static_cast<std::size_t>(length));
    n += length;
    // Blanks over what is left of a longer line before.
    int blanks = state->shown - length;
    for (; blanks > 0 && n < static_cast<int>(sizeof out); blanks--)
        out[n++] = ' ';
    std::fwrite(out, 1, static_cast<std::size_t>(n), stderr);
    std::fflush(stderr);
    state->shown = length;
}

void erase_line(progress_state *state)
{
    if (state->shown == 0)
        return;
    char out[2 + max_progress_line];
    int n = 0;
    out[n++] = '\r';
    for (int i = 0; i < state->shown; i++)
        out[n++] = ' ';
    out[n++] = '\r';
    std::fwrite(out, 1, static_cast<std::size_t>(n), stderr);
    std::fflush(stderr);
    state->shown = 0;
}

void batch_done(void *context, int32_t steps_done)
{
    progress_state *state = static_cast<progress_state *>(context);
    double elapsed = std::chrono::duration<double>(progress_clock::now() - state->start).count();
    // The last batch shows nothing: the line is erased at once.
    if (steps_done < state->total && elapsed >= first_line_after &&
        (state->shown == 0 || elapsed - state->shown_at >= update_every)) {
        char line[max_progress_line + 1];
        write_line(state, line, format_progress_line(line, steps_done, state->total, elapsed));
        state->shown_at = elapsed;
    }
}

}  // namespace

int format_progress_line(char *out, int32_t done, int32_t total, double elapsed_seconds)
{
    if (done > total)
        done = total;
    char *end = out;
    put_text(&end, "pi: ");
    end = put_count(end, done);
    put_text(&end, " of ");
    end = put_count(end, total);
    put_text(&end, " steps, ");
    end = put_time(end, elapsed_seconds);
    put_text(&end, " elapsed");
    if (done > 0) {
        put_text(&end, ", about ");
        end = put_time(end, elapsed_seconds * (total - done) / done);
        put_text(&end, " left");
    }
    *end = '\0';
    return static_cast<int>(end - out);
}

void spigot_digits_showing_progress(int32_t n, char *text)
{
    if (!stderr_is_terminal()) {
        spigot_digits(n, text);
        return;
    }
    progress_state state = {n, progress_clock::now(), 0, 0};
    spigot_digits_observed(n, text, batch_done, &state);
    erase_line(&state);
}

}  // namespace buffer
