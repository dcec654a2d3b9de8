// pi_text: writes the digit text for #DIGITS digits of pi, and CR LF, to
// standard output or into FILE. Built with PI_QUIET it is pi_text_quiet,
// which computes the same text and drops it, and never looks at FILE.
//
// usage: pi #DIGITS [FILE]
#include <cstdio>

#include "text/digit_count.h"
#include "text/pidigits.h"
#include "text/program.h"
#include "text/program_end.h"
#ifndef PI_QUIET
#include "text/progress.h"
#endif
#include "text/run_time_error.h"
#include "text/sweep_paths.h"  // max_digit_count
#include "text/text_output.h"

// The decimal text of a macro's number, for a literal.
#define PI_DECIMAL(number) PI_DECIMAL_TOKEN(number)
#define PI_DECIMAL_TOKEN(number) #number

#ifdef PI_QUIET
#define PI_PROGRAM "pi_text_quiet"
#else
#define PI_PROGRAM "pi_text"
#endif

namespace text {
inline namespace PI_TEXT_WIDTH_NAMESPACE {

namespace {

// --help: these lines, each with its line end, on standard output.
const text_char *const help_lines[] = {
    PI_TEXT("usage: " PI_PROGRAM " #DIGITS [FILE]"),
#ifdef PI_QUIET
    PI_TEXT("Computes the same digits as pi_text #DIGITS and discards them: nothing"),
    PI_TEXT("is written when it succeeds, and FILE is never opened. #DIGITS is a"),
    PI_TEXT("decimal number, or hexadecimal after $, x, X, 0x or 0X, from 0 to " PI_DECIMAL(PI_TEXT_MAX_DIGIT_COUNT) "."),
#else
    PI_TEXT("Writes 0 and the first #DIGITS digits of pi, then a line end, to"),
    PI_TEXT("standard output, or into FILE, which is created, or emptied, first."),
    PI_TEXT("#DIGITS is a decimal number, or hexadecimal after $, x, X, 0x or 0X, from 0"),
    PI_TEXT("to " PI_DECIMAL(PI_TEXT_MAX_DIGIT_COUNT) "."),
#endif
    PI_TEXT("  " PI_PROGRAM " --help     shows this text"),
    PI_TEXT("  " PI_PROGRAM " --version  shows the version"),
    PI_TEXT("The manual: man " PI_PROGRAM),
};

int show_help()
{
    for (const text_char *line : help_lines) {
        write_text(stdout, line);
        write_line_end(stdout);
    }
    return 0;
}

int show_version()
{
    write_text(stdout, PI_TEXT(PI_PROGRAM " (pi-spigot) " PI_VERSION));
    write_line_end(stdout);
    return 0;
}

}  // namespace

int run_program(const parameters &params)
{
    if (params.count() == 0) {
        write_text(stdout, PI_TEXT("usage: pi #DIGITS [FILE]"));
        write_line_end(stdout);
        return 0;
    }

    const counted_string &count = params[1];
    if (count == PI_TEXT("--help"))
        return show_help();
    if (count == PI_TEXT("--version"))
        return show_version();
    int32_t n;
    if (!parse_digit_count(count, &n)) {
        write_text(stdout, PI_TEXT("Invalid # digits: "));
        write_text(stdout, count);
        write_line_end(stdout);
        halt();
    }
    // A count that cannot be computed ends the run here, before FILE is
    // created, so that an existing FILE survives it.
    if (n < 0 || n > max_digit_count)
        raise_run_time_error(range_error);

#ifdef PI_QUIET
    pidigits(n);  // computed in full, then dropped
    return 0;
#else
    if (params.count() < 2) {
        write_text(stdout, pidigits_showing_progress(n));
        write_line_end(stdout);
        return 0;
    }

    // FILE is created before the computation: a name that cannot be created
    // costs no computing time.
    const counted_string &name = params[2];
    text_file file;
    if (!file.create(name)) {
        write_text(stdout, PI_TEXT("Cannot open "));
        write_text(stdout, name);
        write_line_end(stdout);
        return 2;
    }
    const counted_string digits = pidigits_showing_progress(n);
    // The digits replace the file as created only once all are written.
    file.replace_when_closed();
    write_text(file.stream(), digits);
    write_line_end(file.stream());
    if (!file.close()) {
        write_text(stderr, PI_TEXT("Cannot write "));
        write_text(stderr, name);
        write_line_end(stderr);
        return 2;
    }
    return 0;
#endif
}

}  // namespace PI_TEXT_WIDTH_NAMESPACE
}  // namespace text
