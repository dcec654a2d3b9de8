// same_dialect ROOT [--except NAME]...: checks that the copies of every
// family under ROOT (each file name that two or three of ROOT/buffer,
// ROOT/stream and ROOT/text hold, but the names given with --except) differ
// only in their marked lines (dialect_check.h). Exit code 0 when they do, 1
// when a family fails or an exception names no file that two forms hold (the
// report on standard error), 2 for a wrong command line.
#include <iostream>
#include <string>
#include <vector>

#include "dialect_check.h"

int main(int argc, char **argv)
{
    std::vector<std::string> exceptions;
    for (int i = 2; i < argc; i++) {
        if (std::string(argv[i]) != "--except" || i + 1 == argc) {
            argc = 0;
            break;
        }
        exceptions.push_back(argv[++i]);
    }
    if (argc < 2) {
        std::cerr << "usage: same_dialect ROOT [--except NAME]...\n";
        return 2;
    }
    std::vector<std::string> unheld;
    const std::vector<dialect::family> checked = dialect::find_families(argv[1], exceptions, &unheld);
    bool pass = true;
    for (const std::string &name : unheld) {
        std::cerr << name << ": an exception, but no two forms hold a file of that name (drop it from the list)\n";
        pass = false;
    }
    if (checked.empty()) {
        std::cerr << argv[1] << ": no file that two forms' folders hold\n";
        return 1;
    }
    if (!dialect::check_families(argv[1], checked, std::cerr)) {
        std::cerr << "Each change to a shared line must be made in every form's copy; lines that must differ end "
                     "in \"// [form]\" or sit between \"// [form] begin\" and \"// [form] end\", and only those.\n";
        pass = false;
    }
    if (!pass)
        return 1;
    std::cout << checked.size() << " families in one dialect:";
    for (const dialect::family &f : checked) {
        std::cout << ' ' << f.name;
        if (f.forms.size() != dialect::forms.size()) {
            std::cout << " (";
            for (std::size_t i = 0; i < f.forms.size(); i++)
                std::cout << (i ? ", " : "") << f.forms[i];
            std::cout << ")";
        }
    }
    std::cout << '\n';
    return 0;
}
