// Reports the sweep path a form chooses on the processor it runs on; built
// once per form (PI_FORM names the form's namespace), so that the tests can
// start it on emulated processors. The six programs themselves say nothing
// about their path.
//
//   path_report_FORM              prints the name of the chosen path
//   path_report_FORM NAME         the same; exit code 1 unless it is NAME
//   path_report_FORM --crossing   prints the smallest digit count whose
//                                 remainder array reaches a double block past
//                                 the chosen kernel's float range; exit code
//                                 1 for the integer sweep, which has none
#include <cstdint>
#include <cstdio>
#include <cstring>

// The form's own header, "FORM/sweep_paths.h".
#define PI_STRING(x) #x
#define PI_FORM_HEADER(form) PI_STRING(form/sweep_paths.h)
#include PI_FORM_HEADER(PI_FORM)

namespace form = PI_FORM;

int main(int argc, char **argv)
{
    const form::sweep_path &path = form::chosen_path();
    if (argc > 1 && std::strcmp(argv[1], "--crossing") == 0) {
        if (path.kernel == nullptr) {
            std::fprintf(stderr, "the %s path has no float range\n", path.name);
            return 1;
        }
        // The array holds 10n/3 cells (indices 0 to 10n/3 - 1): the smallest
        // n whose array holds cells up to the float range's last cell plus
        // one double block.
        const int64_t cells = int64_t{path.kernel->ranges[0].last_cell} + path.kernel->ranges[1].block + 1;
        const int64_t count = (3 * cells + 9) / 10;
        std::printf("%lld\n", static_cast<long long>(count));
        return 0;
    }
    std::printf("%s\n", path.name);
    if (argc > 1 && std::strcmp(argv[1], path.name) != 0) {
        std::fprintf(stderr, "chosen: %s, expected: %s\n", path.name, argv[1]);
        return 1;
    }
    return 0;
}
