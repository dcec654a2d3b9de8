// The start of a text program: sets up the streams and the parameters, runs
// the program, and ends it normally or through the run-time error stop.
#include <clocale>
#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "program.h"
#include "program_end.h"
#include "run_time_error.h"

#ifdef PI_WIDE_COMMAND_LINE
int wmain(int argc, wchar_t **argv)
#else
int main(int argc, char **argv)
#endif
{
#ifdef _WIN32
    // The programs write CR LF themselves; text mode would double the CR.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
#if PI_TEXT_WIDTH == 16 && !defined(_WIN32)
    // The parameters arrive, and the output leaves, in the locale's encoding.
    std::setlocale(LC_ALL, "");
#endif
    try {
        parameters params(argc, argv);
        program_end(run_program(params));
    } catch (const run_time_error &error) {
        run_time_error_stop(error);
    }
}
