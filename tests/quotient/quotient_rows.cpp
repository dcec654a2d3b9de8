// The rows come from the forms' own path tables: each kernel's constants as
// its per-set source exports them from the traits its kernel runs with.
#include "quotient_rows.h"

#include "buffer/sweep_paths.h"
#include "stream/sweep_paths.h"
#include "text/sweep_paths.h"

#include <cstdlib>
#include <span>

namespace {

// Each form's rules by name; a rule added to a form without an emulation
// here stops the build (-Wswitch).
emulation emulation_of(buffer::quotient_rule rule)
{
    switch (rule) {
    case buffer::quotient_rule::nearest_fused:
        return emulation::nearest_fused;
    case buffer::quotient_rule::nearest_unfused:
        return emulation::nearest_unfused;
    }
    std::abort();  // no rule of the form
}

emulation emulation_of(stream::quotient_rule rule)
{
    switch (rule) {
    case stream::quotient_rule::floor_half:
        return emulation::floor_half;
    case stream::quotient_rule::floor_half_down_fused:
        return emulation::floor_half_down_fused;
    case stream::quotient_rule::nearest_fused:
        return emulation::nearest_fused;
    }
    std::abort();  // no rule of the form
}

emulation emulation_of(text::quotient_rule rule)
{
    switch (rule) {
    case text::quotient_rule::floor_half:
        return emulation::floor_half;
    case text::quotient_rule::floor_half_down_fused:
        return emulation::floor_half_down_fused;
    case text::quotient_rule::nearest_fused:
        return emulation::nearest_fused;
    }
    std::abort();  // no rule of the form
}

template <class Row>
void add_rows(std::vector<kernel_row> &rows, const char *form, std::span<const Row> table)
{
    for (const Row &row : table)
        if (row.kernel != nullptr)
            rows.push_back({form, row.name, emulation_of(row.kernel->float_rule),
                            emulation_of(row.kernel->double_rule), row.kernel->last_float_cell});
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
