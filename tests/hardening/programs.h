// The programs under test, as the build made them.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace hardening {

enum class form_kind { buffer, stream, text };

struct program {
    const char *name;  // the target's name, part of test names
    const char *path;
    form_kind form;
    bool quiet;
    int text_width;    // 8 or 16 for the text programs, 0 otherwise
};

inline void PrintTo(const program &p, std::ostream *os) { *os << p.name; }

// The programs of the build for which keep returns true.
template <typename Keep>
std::vector<program> programs_where(Keep keep);

const std::vector<program> &all_programs();

template <typename Keep>
std::vector<program> programs_where(Keep keep)
{
    std::vector<program> kept;
    for (const program &p : all_programs())
        if (keep(p))
            kept.push_back(p);
    return kept;
}

// The line end a program writes: LF through the text streams of the buffer
// and stream programs, CR LF from the text programs.
inline std::string line_end(const program &p) { return p.form == form_kind::text ? "\r\n" : "\n"; }

}  // namespace hardening
