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
    case rule::multiply_high:
        break;  // int32 blocks: int32_row
    }
    std::abort();  // no rule of the form
}

// A form's int32_quotient as the rows take it.
template <class Constants, Constants (*quotient)(int32_t)>
int32_constants constants_of(int32_t d)
{
    const Constants k = quotient(d);
    return {k.multiplier, k.shift};
}

template <class Row>
void add_rows(std::vector<kernel_row> &rows, std::vector<int32_row> &int32_rows, const char *form,
              std::span<const Row> table, int32_constants (*int32_quotient)(int32_t))
{
    for (const Row &row : table) {
        if (row.kernel == nullptr)
            continue;
        kernel_row added{form, row.name, {}, {}, 0, 0, false, row.kernel->float_quotients, row.runs_here};
        for (const auto &range : row.kernel->ranges) {
            switch (range.kind) {
            case decltype(range.kind)::float_lanes:
                added.float_rule = emulation_of(range.rule);
                added.last_float_cell = range.last_cell;
                added.float_reach = range.reach;
                break;
            case decltype(range.kind)::double_lanes:
                added.double_rule = emulation_of(range.rule);
                added.double_blocks = true;
                break;
            case decltype(range.kind)::int32_lanes:
                int32_rows.push_back({form, row.name, int32_quotient, range.last_cell});
                break;
            }
        }
        rows.push_back(added);
    }
}

// Both lists, made once.
struct all_rows {
    std::vector<kernel_row> kernel;
    std::vector<int32_row> int32;
};

const all_rows &rows_of_forms()
{
    static const all_rows rows = [] {
        all_rows made;
        add_rows(made.kernel, made.int32, "buffer", buffer::sweep_paths(),
                 constants_of<buffer::int32_quotient_constants, buffer::int32_quotient>);
        add_rows(made.kernel, made.int32, "stream", stream::sweep_paths(),
                 constants_of<stream::int32_quotient_constants, stream::int32_quotient>);
        add_rows(made.kernel, made.int32, "text", text::sweep_paths(),
                 constants_of<text::int32_quotient_constants, text::int32_quotient>);
        return made;
    }();
    return rows;
}

}  // namespace

std::vector<kernel_row> kernel_rows()
{
    return rows_of_forms().kernel;
}

std::vector<int32_row> int32_rows()
{
    return rows_of_forms().int32;
}
