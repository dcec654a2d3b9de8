/*
 * Picks the cell numbers a run visits and words their range for the output. Both pickers return
 * ascending lists without duplicates, and the caller's seed fixes the random part, so a run can be
 * repeated. The range text relies on that order to read the lowest and highest cell off the ends.
 */
#include "cells.h"

#include <algorithm>
#include <random>

namespace quotient {

std::vector<int32_t> float_cells(const bounds &b, int32_t last, uint32_t seed)
{
    std::vector<int32_t> cells;
    // With last = 5000 and 2000 top cells this is 3001: 3001..5000 are all taken, the sample comes
    // from 1..3000.
    const int32_t below = std::max<int32_t>(1, last - b.float_top_cells + 1);
    // At below == 1 nothing is left to sample, and the distribution's bounds 1..0 would be
    // invalid.
    if (b.full || below == 1) {
        for (int32_t i = 1; i <= last; i++)
            cells.push_back(i);
        return cells;
    }
    std::mt19937 random(seed);
    std::uniform_int_distribution<int32_t> cell(1, below - 1);
    for (int32_t n = 0; n < b.float_sample; n++)
        cells.push_back(cell(random));
    for (int32_t i = below; i <= last; i++)
        cells.push_back(i);
    std::sort(cells.begin(), cells.end());
    // Draws can repeat, so fewer than float_sample random cells may remain.
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    return cells;
}

std::vector<int32_t> double_cells(const bounds &b, uint32_t seed)
{
    std::vector<int32_t> cells;
    if (b.full) {
        cells.resize(static_cast<std::size_t>(double_top_cell) + 1);
        for (int32_t i = 0; i <= double_top_cell; i++)
            cells[static_cast<std::size_t>(i)] = i;
        return cells;
    }
    for (int32_t i = 0; i < b.double_edge_cells; i++) {
        cells.push_back(i);
        cells.push_back(double_top_cell - i);
    }
    std::mt19937 random(seed);
    // Exactly the cells the edge loop left out, provided the two edges don't overlap.
    std::uniform_int_distribution<int32_t> cell(b.double_edge_cells, double_top_cell - b.double_edge_cells);
    for (int32_t n = 0; n < b.double_sample; n++)
        cells.push_back(cell(random));
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    return cells;
}

std::string range_text(const std::vector<int32_t> &cells, int32_t first_every)
{
    // Needs at least one cell: front and back of an empty vector are undefined.
    std::string text = "cells " + std::to_string(cells.front()) + ".." + std::to_string(cells.back());
    // The double rules pass 0, which leaves this part out.
    if (first_every > cells.front())
        text += " (every cell from " + std::to_string(first_every) + ", " +
                std::to_string(std::count_if(cells.begin(), cells.end(), [&](int32_t i) { return i < first_every; })) +
                " below)";
    return text;
}

}  // namespace quotient
