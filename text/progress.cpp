#include "text/progress.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include "text/pidigits.h"
#include "text/run_time_error.h"

namespace text {
inline namespace PI_TEXT_WIDTH_NAMESPACE {

namespace {

// A run shorter than this shows no line at all.
constexpr double first_line_after = 1.0;
// The line is rewritten at the first batch boundary this long after the last.
constexpr double update_every = 0.2;
// Batches stay as long as the routine makes them, though at large counts a
// batch lasts seconds and the line is then rewritten once a batch: shorter
// batches cost time there. The cost of the line on a terminal, against none:
//   hyperfine -w1 -r3 'script -qc "pi_text 200000 out.txt" /dev/null' 'pi_text 200000 out.txt 2>/dev/null'

using progress_clock = std::chrono::steady_clock;

// The one line of the run; the run-time error stop erases it.
struct {
    int32_t total;
    progress_clock::time_point start;
    double shown_at;  // seconds since the start of the last write
    int shown;        // characters of the line now on the terminal, 0 for none
} line;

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
    const long long whole = seconds > 0 ? static_cast<long long>(seconds + 0.5) : 0;
    char text[32];
    const int n = whole >= 3600
                      ? std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60)
                      : std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    std::memcpy(out, text, static_cast<std::size_t>(n));
    return out + n;
}

char *put_text(char *out, const char *text)
{
    const std::size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    return out + n;
}

// Writes n blanks.
void put_blanks(int n)
{
    for (; n > 0; n--)
        std::fputc(' ', stderr);
}

void show(const char *text, int length)
{
    const int columns = terminal_columns();
    // A line as wide as the terminal would wrap, and "\r" would not reach its start.
    if (columns > 0 && length > columns - 1)
        length = columns - 1;
    std::fputc('\r', stderr);
    std::fwrite(text, 1, static_cast<std::size_t>(length), stderr);
    // Blanks over what is left of a longer line before.
    put_blanks(line.shown - length);
    std::fflush(stderr);
    line.shown = length;
}

// Needs no memory: the run-time error stop calls it too.
void erase()
{
    if (line.shown == 0)
        return;
    std::fputc('\r', stderr);
    put_blanks(line.shown);
    std::fputc('\r', stderr);
    std::fflush(stderr);
    line.shown = 0;
}

void batch_done(void *, int32_t steps_done)
{
    const double elapsed = std::chrono::duration<double>(progress_clock::now() - line.start).count();
    // The last batch shows nothing: the line is erased at once.
    if (steps_done < line.total && elapsed >= first_line_after &&
        (line.shown == 0 || elapsed - line.shown_at >= update_every)) {
        char text[max_progress_line];
        show(text, format_progress_line(text, steps_done, line.total, elapsed));
        line.shown_at = elapsed;
    }
}

}  // namespace

int format_progress_line(char *out, int32_t done, int32_t total, double elapsed_seconds)
{
    if (done > total)
        done = total;
    char *end = put_text(out, "pi: ");
    end = put_count(end, done);
    end = put_text(end, " of ");
    end = put_count(end, total);
    end = put_text(end, " steps, ");
    end = put_time(end, elapsed_seconds);
    end = put_text(end, " elapsed");
    if (done > 0) {
        end = put_text(end, ", about ");
        end = put_time(end, elapsed_seconds * (total - done) / done);
        end = put_text(end, " left");
    }
    return static_cast<int>(end - out);
}

counted_string pidigits_showing_progress(int32_t n)
{
    if (!stderr_is_terminal())
        return pidigits(n);
    line.total = n;
    line.start = progress_clock::now();
    line.shown = 0;
    call_before_run_time_error_stop(erase);
    counted_string digits = pidigits_observed(n, batch_done, nullptr);
    erase();
    call_before_run_time_error_stop(nullptr);
    return digits;
}

}  // namespace PI_TEXT_WIDTH_NAMESPACE
}  // namespace text
