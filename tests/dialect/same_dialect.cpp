// same_dialect ROOT FAMILY...: checks that the copies ROOT/buffer/FAMILY,
// ROOT/stream/FAMILY and ROOT/text/FAMILY of each family differ only in
// their marked lines (dialect_check.h). Exit code 0 when they do, 1 when a
// family fails (the report on standard error), 2 for a wrong command line.
#include <iostream>
#include <string>
#include <vector>

#include "dialect_check.h"

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::cerr << "usage: same_dialect ROOT FAMILY...\n";
        return 2;
    }
    const std::vector<std::string> families(argv + 2, argv + argc);
    if (!dialect::check_families(argv[1], families, std::cerr)) {
        std::cerr << "Each change to a shared line must be made in every form's copy; lines that must differ end "
                     "in \"// [form]\" or sit between \"// [form] begin\" and \"// [form] end\".\n";
        return 1;
    }
    std::cout << families.size() << " families in one dialect\n";
    return 0;
}
