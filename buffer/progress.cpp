#include "buffer/progress.h"

#include <chrono>
#include <csignal>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <ctime>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include "buffer/output_file.h"  // [form]
#include "buffer/spigot_digits.h"  // [form]

namespace buffer {

namespace {

// A run shorter than this shows no line at all.
constexpr double first_line_after = 1.0;
// The line is rewritten at the first report of the routine this long after
// the last write. The routine reports after each block of cells (each sweep
// on the integer path), so the line moves at the largest counts too, where
// one batch lasts seconds. The cost of the line on a terminal, against none:
//   hyperfine -r5 'script -qc "pi_buffer 200000 out.txt" /dev/null' 'pi_buffer 200000 out.txt 2>/dev/null'  // [form]
constexpr double update_every = 0.2;

using progress_clock = std::chrono::steady_clock;

// The one line of the run. It lives at file scope since plain functions reach
// it: the routine's observer, and erase(), which a stop of the program may
// call before its message.
struct {
    int32_t total;
    progress_clock::time_point start;
    double shown_at;  // seconds since the start of the last write, or of the last look at the terminal
    bool up;          // the line has been drawn, and the handlers are set
} line;

// Set while the line is on the terminal: drawn, and not cleared since.
volatile std::sig_atomic_t on_screen;
// The seconds the program spent stopped since the start, left out of the
// times the line shows; changed by the SIGTSTP handler, read with the
// signals held.
volatile double stopped_seconds;

bool stderr_is_terminal()
{
#ifdef _WIN32
    DWORD mode;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
#else
    return isatty(STDERR_FILENO) == 1;
#endif
}

// Whether the line may be written: the program's process group is the
// terminal's foreground group, or the terminal has none for it (no job
// control). A job in the background writes nothing, so that it neither
// draws over the shell nor is stopped for writing (SIGTTOU, with stty
// tostop). Async-signal-safe.
bool in_foreground()
{
#ifdef _WIN32
    return true;
#else
    const pid_t group = tcgetpgrp(STDERR_FILENO);
    return group < 0 || group == getpgrp();
#endif
}

// The terminal's width in characters, 0 when it cannot be told. Read before
// each write: the terminal may have been narrowed since the last one.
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

// The cursor stays at the start of the line between writes, so that the
// line's first character is where a clear begins even after a narrower
// terminal has wrapped the line onto several rows (or cut it, on a terminal
// that does not rewrap). A clear wipes that row and every row below it, where
// nothing else is written while the line shows. On POSIX it is a fixed
// sequence, all that the signal handlers write: "\r", erase the row, save the
// cursor, one row down (none on the last row), erase to the end of the
// screen, restore the cursor. (An erase to the end of the screen from the
// first column of the top row would, on some terminals, move the screen into
// the scrollback instead.) On Windows the console's cells are cleared through
// its functions.
#ifdef _WIN32
void clear_line()
{
    on_screen = 0;
    std::fputc('\r', stderr);
    std::fflush(stderr);
    HANDLE console = GetStdHandle(STD_ERROR_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(console, &info) == 0)
        return;
    // The longest line, wrapped onto rows of any width.
    DWORD written;
    FillConsoleOutputCharacterA(console, ' ', max_progress_line, COORD{0, info.dwCursorPosition.Y}, &written);
}

// Ctrl-C, Ctrl-Break and closing the console: the line is cleared, and the
// handlers after this one (the system's, which ends the process as it would
// without this one) decide.
BOOL WINAPI on_console_stop(DWORD)
{
    clear_line();
    return FALSE;
}

void set_stop_handlers()
{
    SetConsoleCtrlHandler(on_console_stop, TRUE);
}

void restore_stop_handlers()
{
    SetConsoleCtrlHandler(on_console_stop, FALSE);
}

// The console handler runs on a thread of its own: nothing to hold back.
void hold_stop_signals(bool) {}

#else
constexpr char clear_text[] = "\r\x1b[K\x1b" "7\x1b[B\x1b[J\x1b" "8";

void clear_line()
{
    on_screen = 0;
    std::fputs(clear_text, stderr);
    std::fflush(stderr);
}

// Clears the line, if it is on the terminal and the terminal may be written,
// with async-signal-safe calls only.
void clear_line_in_handler()
{
    if (on_screen == 0 || !in_foreground())
        return;
    on_screen = 0;
    if (write(STDERR_FILENO, clear_text, sizeof clear_text - 1) < 0) {
        // Nothing more can be done for the line.
    }
}

// The signals that end the program (output_file.h), and SIGTSTP, which
// stops it (Ctrl-Z). SIGKILL and SIGSTOP cannot be caught.
constexpr std::size_t handled_signals = std::size(ending_signals) + 1;
int signal_number(std::size_t k) { return k < std::size(ending_signals) ? ending_signals[k] : SIGTSTP; }
struct sigaction saved_actions[handled_signals];
bool handled[handled_signals];
sigset_t handled_set;

// Clears the line, then ends the program by the signal as it would have
// ended without this handler: the default action is set again and the
// signal, blocked while the handler runs, is raised to be taken when it
// returns.
void on_stop_signal(int signal)
{
    const int saved_errno = errno;
    clear_line_in_handler();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    errno = saved_errno;
}

void on_stop_signal_then_go_on(int signal);

struct sigaction handler_action(int signal)
{
    struct sigaction action = {};
    action.sa_handler = signal == SIGTSTP ? on_stop_signal_then_go_on : on_stop_signal;
    sigemptyset(&action.sa_mask);
    return action;
}

// SIGTSTP: clears the line, then stops the program as the default action
// would, here in the handler, by taking the signal unblocked with that action.
// When the program is continued the handler is set again, the time stopped
// is counted, and the line is drawn again at the next report in the
// foreground. Async-signal-safe calls only.
void on_stop_signal_then_go_on(int signal)
{
    const int saved_errno = errno;
    clear_line_in_handler();
    timespec stopped_at{};
    const bool timed = clock_gettime(CLOCK_MONOTONIC, &stopped_at) == 0;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    sigset_t own;
    sigemptyset(&own);
    sigaddset(&own, signal);
    sigprocmask(SIG_UNBLOCK, &own, nullptr);
    // Continued.
    const struct sigaction action = handler_action(signal);
    sigaction(signal, &action, nullptr);
    timespec continued_at{};
    if (timed && clock_gettime(CLOCK_MONOTONIC, &continued_at) == 0)
        stopped_seconds = stopped_seconds + static_cast<double>(continued_at.tv_sec - stopped_at.tv_sec) +
                          static_cast<double>(continued_at.tv_nsec - stopped_at.tv_nsec) * 1e-9;
    errno = saved_errno;
}

// A signal the program ignores (a run started with nohup, or in the
// background by a shell without job control) stays ignored.
void set_stop_handlers()
{
    sigemptyset(&handled_set);
    for (std::size_t k = 0; k < handled_signals; k++) {
        const int signal = signal_number(k);
        handled[k] = false;
        if (sigaction(signal, nullptr, &saved_actions[k]) != 0 || saved_actions[k].sa_handler == SIG_IGN)
            continue;
        const struct sigaction action = handler_action(signal);
        handled[k] = sigaction(signal, &action, nullptr) == 0;
        if (handled[k])
            sigaddset(&handled_set, signal);
    }
}

void restore_stop_handlers()
{
    for (std::size_t k = 0; k < handled_signals; k++)
        if (handled[k])
            sigaction(signal_number(k), &saved_actions[k], nullptr);
}

// While the line is written the handled signals wait, so that a stop never
// leaves part of it on the terminal.
void hold_stop_signals(bool hold)
{
    sigprocmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &handled_set, nullptr);
}
#endif

// Appends text to out, as much as there is room for.
void append(progress_text &out, std::string_view text)
{
    for (char c : text)
        if (out.length < out.chars.size())
            out.chars[out.length++] = c;
}

// Appends count in decimal with commas between groups of three.
void append_count(progress_text &out, int32_t count)
{
    std::array<char, 16> digits{};
    std::size_t n = 0;
    uint32_t rest = count < 0 ? 0u : static_cast<uint32_t>(count);
    do {
        digits[n++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    while (n > 0) {
        append(out, std::string_view(&digits[--n], 1));
        if (n > 0 && n % 3 == 0)
            append(out, ",");
    }
}

// Appends seconds, rounded to whole seconds, as m:ss, or h:mm:ss from an hour on.
void append_time(progress_text &out, double seconds)
{
    // Far beyond any run; keeps the conversion in range.
    if (!(seconds < 1e9))
        seconds = 1e9;
    const long long whole = seconds > 0 ? static_cast<long long>(seconds + 0.5) : 0;
    std::array<char, 32> text{};
    const int n = whole >= 3600 ? std::snprintf(text.data(), text.size(), "%lld:%02lld:%02lld", whole / 3600,
                                                whole / 60 % 60, whole % 60)
                                : std::snprintf(text.data(), text.size(), "%lld:%02lld", whole / 60, whole % 60);
    append(out, std::string_view(text.data(), static_cast<std::size_t>(n)));
}

// Writes the line for done steps over the last one, cut to one character
// less than the terminal is wide (a line as wide as the terminal would wrap),
// in one write. Its times are those the program ran, elapsed_seconds since
// the start less the time it was stopped.
void show(int32_t done, double elapsed_seconds)
{
    if (!line.up) {
        set_stop_handlers();
        line.up = true;
    }
    hold_stop_signals(true);
    const progress_text text = progress_line_text(done, line.total, elapsed_seconds - stopped_seconds);
    std::size_t length = text.length;
    const int columns = terminal_columns();
    if (columns > 0 && length > static_cast<std::size_t>(columns - 1))
        length = static_cast<std::size_t>(columns - 1);
    clear_line();
    std::fwrite(text.chars.data(), 1, length, stderr);
    std::fputc('\r', stderr);
    std::fflush(stderr);
    on_screen = 1;
    hold_stop_signals(false);
}

// Needs no memory, and is a plain function, so that a stop can call it.
void erase()
{
    if (!line.up)
        return;
    // A signal that comes meanwhile is taken once the handlers are gone:
    // by its own action, with the line erased.
    hold_stop_signals(true);
    if (on_screen != 0 && in_foreground())
        clear_line();
    restore_stop_handlers();
    line.up = false;
    hold_stop_signals(false);
}

// The routine's observer: steps_done counts the part of a running batch.
void observe(void *, double steps_done, bool)
{
    const double elapsed = std::chrono::duration<double>(progress_clock::now() - line.start).count();
    // Past the last step the line would be erased at once. Off the
    // terminal's foreground nothing is drawn; the looks at the terminal are
    // paced as the writes are, so the line shows again within one pace of
    // the program's return to the foreground.
    if (steps_done < line.total && elapsed >= first_line_after &&
        (line.shown_at == 0 || elapsed - line.shown_at >= update_every)) {
        if (in_foreground())
            show(static_cast<int32_t>(steps_done), elapsed);
        line.shown_at = elapsed;
    }
}

// The line of one run, from the start of the computation; erased however the
// computation ends.
class progress_run {
public:
    explicit progress_run(int32_t total)
    {
        line.total = total;
        line.start = progress_clock::now();
        line.shown_at = 0;
        line.up = false;
        on_screen = 0;
        stopped_seconds = 0;
    }
    progress_run(const progress_run &) = delete;
    progress_run &operator=(const progress_run &) = delete;
    ~progress_run()
    {
        erase();
    }
};

}  // namespace

progress_text progress_line_text(int32_t done, int32_t total, double elapsed_seconds)
{
    if (done > total)
        done = total;
    progress_text text;
    append(text, "pi: ");
    append_count(text, done);
    append(text, " of ");
    append_count(text, total);
    append(text, " steps, ");
    append_time(text, elapsed_seconds);
    append(text, " elapsed");
    if (done > 0) {
        append(text, ", about ");
        append_time(text, elapsed_seconds * (total - done) / done);
        append(text, " left");
    }
    return text;
}

// [form] begin
void spigot_digits_showing_progress(int32_t n, char *text)
{
    if (!stderr_is_terminal()) {
        spigot_digits(n, text);
        return;
    }
    const progress_run run(n);
    spigot_digits_observed(n, text, observe, nullptr);
}
// [form] end

}  // namespace buffer
