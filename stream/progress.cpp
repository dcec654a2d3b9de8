#include "stream/progress.h"

#include <chrono>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include "stream/pidigitstring.h"
#include "stream/pigenerator.h"

namespace stream {

namespace {

// A run shorter than this shows no line at all.
constexpr double first_line_after = 1.0;
// The line is rewritten at the first batch boundary this long after the last.
constexpr double update_every = 0.2;
// Batches stay as long as the routine makes them, though at large counts a
// batch lasts seconds and the line is then rewritten once a batch: shorter
// batches cost time there. The cost of the line on a terminal, against none:
//   hyperfine -w1 -r3 'script -qc "pi_stream 200000 out.txt" /dev/null' 'pi_stream 200000 out.txt 2>/dev/null'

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

// Appends text to line, as much as there is room for.
void append(progress_text &line, std::string_view text)
{
    for (char c : text)
        if (line.length < line.chars.size())
            line.chars[line.length++] = c;
}

// Appends count in decimal with commas between groups of three.
void append_count(progress_text &line, int32_t count)
{
    std::array<char, 16> digits{};
    std::size_t n = 0;
    uint32_t rest = count < 0 ? 0u : static_cast<uint32_t>(count);
    do {
        digits[n++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    while (n > 0) {
        append(line, std::string_view(&digits[--n], 1));
        if (n > 0 && n % 3 == 0)
            append(line, ",");
    }
}

// Appends seconds, rounded to whole seconds, as m:ss, or h:mm:ss from an hour on.
void append_time(progress_text &line, double seconds)
{
    // Far beyond any run; keeps the conversion in range.
    if (!(seconds < 1e9))
        seconds = 1e9;
    long long whole = seconds > 0 ? static_cast<long long>(seconds + 0.5) : 0;
    std::array<char, 32> text{};
    int n;
    if (whole >= 3600)
        n = std::snprintf(text.data(), text.size(), "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        n = std::snprintf(text.data(), text.size(), "%lld:%02lld", whole / 60, whole % 60);
    append(line, std::string_view(text.data(), static_cast<std::size_t>(n)));
}

// The line on standard error, rewritten in place and erased when done.
class progress_line {
public:
    explicit progress_line(int32_t total) : total_(total), start_(clock::now()) {}
    progress_line(const progress_line &) = delete;
    progress_line &operator=(const progress_line &) = delete;
    ~progress_line() { erase(); }

    // The generator's batch observer, with the line as its context.
    static void batch_done(void *context, int32_t steps_run)
    {
        static_cast<progress_line *>(context)->update(steps_run);
    }

private:
    using clock = std::chrono::steady_clock;

    void update(int32_t steps_run)
    {
        double elapsed = std::chrono::duration<double>(clock::now() - start_).count();
        // Past the last digit's steps the line would be erased at once.
        if (steps_run < total_ && elapsed >= first_line_after &&
            (shown_ == 0 || elapsed - shown_at_ >= update_every)) {
            show(progress_line_text(steps_run, total_, elapsed));
            shown_at_ = elapsed;
        }
    }

    void show(const progress_text &text)
    {
        std::size_t length = text.length;
        int columns = terminal_columns();
        // A line as wide as the terminal would wrap, and "\r" would not reach its start.
        if (columns > 0 && length > static_cast<std::size_t>(columns - 1))
            length = static_cast<std::size_t>(columns - 1);
        std::fputc('\r', stderr);
        std::fwrite(text.chars.data(), 1, length, stderr);
        // Blanks over what is left of a longer line before.
        for (std::size_t i = length; i < shown_; i++)
            std::fputc(' ', stderr);
        std::fflush(stderr);
        shown_ = length;
    }

    void erase()
    {
        if (shown_ == 0)
            return;
        std::fputc('\r', stderr);
        for (std::size_t i = 0; i < shown_; i++)
            std::fputc(' ', stderr);
        std::fputc('\r', stderr);
        std::fflush(stderr);
        shown_ = 0;
    }

    int32_t total_;
    clock::time_point start_;
    double shown_at_ = 0;    // seconds since the start of the last write
    std::size_t shown_ = 0;  // characters of the line now on the terminal
};

}  // namespace

progress_text progress_line_text(int32_t done, int32_t total, double elapsed_seconds)
{
    if (done > total)
        done = total;
    progress_text line;
    append(line, "pi: ");
    append_count(line, done);
    append(line, " of ");
    append_count(line, total);
    append(line, " steps, ");
    append_time(line, elapsed_seconds);
    append(line, " elapsed");
    if (done > 0) {
        append(line, ", about ");
        append_time(line, elapsed_seconds * (total - done) / done);
        append(line, " left");
    }
    return line;
}

std::string pidigitstring_showing_progress(int32_t n)
{
    if (!stderr_is_terminal())
        return pidigitstring(n);
    progress_line line(n);
    return pidigitstring_observed(n, progress_line::batch_done, &line);
}

}  // namespace stream
