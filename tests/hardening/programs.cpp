/*
 * Serves one shared program table, its rows taken from programs.inc.
 */
#include "programs.h"

namespace hardening {

const std::vector<program> &all_programs()
{
    // Built on first call, so static initializers elsewhere can use it.
    static const std::vector<program> programs = {
#include "programs.inc"
    };
    return programs;
}

}  // namespace hardening
