// The start of a text program: sets up the streams and the parameters, runs
// the program, and ends it normally. A run-time error stops it where it arises.
#include <clocale>
#include <cstdio>
#include <new>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "text/program.h"
#include "text/program_end.h"
#include "text/run_time_error.h"

namespace text {
namespace {

// Memory that cannot be had, wherever it is asked for (parameters, file
// streams, the digit text): run-time error 203. It stops the program at once
// (see main), so the handler neither returns nor throws, and nothing needs
// memory to report it.
void memory_exhausted()
{
    raise_run_time_error(out_of_memory);
}

}  // namespace
}  // namespace text

#ifdef PI_WIDE_COMMAND_LINE
int wmain(int argc, wchar_t **argv)
#else
int main(int argc, char **argv)
#endif
{
    // Before anything asks for memory.
    text::stop_run_time_errors_at_once();
    std::set_new_handler(text::memory_exhausted);
#ifdef _WIN32
    // The programs write CR LF themselves; text mode would double the CR.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
#if PI_TEXT_WIDTH == 16 && !defined(_WIN32)
    // The parameters arrive, and the output leaves, in the locale's encoding.
    // Without the memory for it the locale stays "C", which loses no byte either.
    std::setlocale(LC_ALL, "");
#endif
    const text::parameters params(argc, argv);
    text::program_end(text::run_program(params));
}
