// Entry of the black-box test programs: GoogleTest's flags, then
// --printing=PATH --quiet=PATH [--launcher=ARG]... [--eol=lf|crlf] [--windows].
// Each --launcher gives one word of the command put in front of the program,
// taken as it is, so that a word may hold blanks (a path, say). The paths are
// checked by each case, so that listing the tests needs none.
#include <cstdio>
#include <cstring>
#include <string>

#include "blackbox.h"

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    pitest::Options &o = pitest::options();
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        auto value = [&](const char *flag) -> const char * {
            std::size_t n = std::strlen(flag);
            return a.compare(0, n, flag) == 0 ? argv[i] + n : nullptr;
        };
        if (const char *v = value("--printing=")) {
            o.printing = v;
        } else if (const char *v = value("--quiet=")) {
            o.quiet = v;
        } else if (const char *v = value("--launcher=")) {
            o.launcher.push_back(v);
        } else if (a == "--windows") {
            o.windows = true;
        } else if (const char *v = value("--eol=")) {
            if (std::strcmp(v, "lf") == 0) {
                o.eol = "\n";
            } else if (std::strcmp(v, "crlf") == 0) {
                o.eol = "\r\n";
            } else {
                std::fprintf(stderr, "--eol must be lf or crlf\n");
                return 2;
            }
        } else {
            std::fprintf(stderr, "unknown argument: %s\n", argv[i]);
            return 2;
        }
    }
    return RUN_ALL_TESTS();
}
