// The rows come from the forms' own path tables: each kernel's block ranges
// as its per-set source makes them from the traits its kernel runs with.
#include "quotient_rows.h"

#include "buffer/sweep_paths.h"
#include "stream/sweep_paths.h"
#include "text/sweep_paths.h"

#include <cstdlib>
#include <span>

namespace {

// A form's rule by its name, which every form shares with the emulations; a
// rule added to the forms without an emulation here stops the build
// (-Wswitch).
template <class rule>
emulation emulation_of(rule r)
{
    switch (r) {
    case rule::nearest_unfused:
        return emulation::nearest_unfused;
    case rule::nearest_fused:
        return emulation::nearest_fused;
    case rule::floor_half:
        return emulation::floor_half;
    case rule::floor_half_down_fused:
        return emulation::floor_half_down_fused;
    }
    std::abort();  // no rule of the form
}

template <class Row>
void add_rows(std::vector<kernel_row> &rows, const char *form, std::span<const Row> table)
{
    for (const Row &row : table) {
        if (row.kernel == nullptr)
            continue;
        kernel_row added{form, row.name, {}, {}, 0};
        for (int r = 0; r < row.kernel->kinds; r++) {
            const auto &range = row.kernel->ranges[r];
            switch (range.kind) {
            case decltype(range.kind)::float_lanes:
                added.float_rule = emulation_of(range.rule);
                added.last_float_cell = range.last_cell;
                break;
            case decltype(range.kind)::double_lanes:
                added.double_rule = emulation_of(range.rule);
                break;
            }
        }
        rows.push_back(added);
    }
}

}  // namespace

std::vector<kernel_row> kernel_rows()
{
    std::vector<kernel_row> rows;
    add_rows(rows, "buffer", buffer::sweep_paths());
    add_rows(rows, "stream", stream::sweep_paths());
    add_rows(rows, "text", text::sweep_paths());
    return rows;
}
