// docs/design.md's tables of the kernels against the path tables they
// describe: per form and set the float range's last cell and its rule, and
// the cells per block of each kind (64-bit builds, whose register counts
// that table gives). A count, a rule or a range changed in a per-set source
// without its table fails here, naming the table and the cell.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "buffer/sweep_paths.h"
#include "design_text.h"
#include "stream/sweep_paths.h"
#include "text/sweep_paths.h"

namespace {

// The rows of the markdown table that follows the paragraph starting with
// title: per row its cells, the first the set's name.
std::vector<std::vector<std::string>> table_after(const std::string &title)
{
    const std::string text = pi_design_text;
    std::vector<std::vector<std::string>> rows;
    std::size_t at = text.find(title);
    if (at == std::string::npos)
        return rows;
    at = text.find("\n|", at);
    std::istringstream lines(text.substr(at + 1));
    std::string line;
    while (std::getline(lines, line) && line.starts_with("|")) {
        std::vector<std::string> cells;
        std::istringstream parts(line.substr(1));
        std::string cell;
        while (std::getline(parts, cell, '|')) {
            const std::size_t first = cell.find_first_not_of(' ');
            const std::size_t last = cell.find_last_not_of(' ');
            cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
        }
        rows.push_back(cells);
    }
    return rows;
}

// "AVX-512" -> "avx512".
std::string set_name(const std::string &shown)
{
    std::string name;
    for (char c : shown)
        if (c != '-')
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// What the tables show of one row's kernel.
struct shown_kernel {
    std::string float_range;  // "110,375 (round to nearest, not fused)"
    std::string blocks;       // "32 / 16"
};

std::string with_commas(int64_t n)
{
    std::string digits = std::to_string(n);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<std::size_t>(i), 1, ',');
    return digits;
}

template <class Rule>
const char *rule_words(Rule rule)
{
    switch (rule) {
    case Rule::nearest_unfused:
        return "round to nearest, not fused";
    case Rule::nearest_fused:
        return "round to nearest, fused";
    case Rule::floor_half:
        return "floor of x + ½";
    case Rule::floor_half_down_fused:
        return "floor of x + ½, rounded down in the FMA";
    case Rule::multiply_high:
        break;
    }
    return "?";
}

// Per set of the build, per form, what its kernel would show.
template <class Row>
void add_form(std::map<std::string, std::map<std::string, shown_kernel>> &kernels, const char *form,
              std::span<const Row> rows)
{
    for (const Row &row : rows) {
        if (row.kernel == nullptr)
            continue;
        const auto &f = row.kernel->ranges[0];
        const auto &upper = row.kernel->ranges[1];
        kernels[row.name][form] = {with_commas(f.last_cell) + " (" + rule_words(f.rule) + ")",
                                   std::to_string(f.block) + " / " + std::to_string(upper.block)};
    }
}

std::map<std::string, std::map<std::string, shown_kernel>> build_kernels()
{
    std::map<std::string, std::map<std::string, shown_kernel>> kernels;
    add_form(kernels, "buffer", buffer::sweep_paths());
    add_form(kernels, "stream", stream::sweep_paths());
    add_form(kernels, "text", text::sweep_paths());
    return kernels;
}

struct design_table {
    const char *name;   // as the failures name it
    const char *title;  // the start of the paragraph before it
    std::string shown_kernel::*cell;
    bool on_64_bit_only;
};

// The table by its name, in the test's name and its failures.
void PrintTo(const design_table &table, std::ostream *out)
{
    *out << table.name;
}

class DesignTable : public ::testing::TestWithParam<design_table> {};

// Every set the build compiles has its row, and every form's cell of it is
// what the kernel holds; rows of sets this build lacks are not checked here.
TEST_P(DesignTable, ShowsTheKernelsOfThisBuild)
{
    const design_table &table = GetParam();
    if (table.on_64_bit_only && sizeof(void *) != 8)
        GTEST_SKIP() << "the table gives 64-bit builds' register counts";
    const auto kernels = build_kernels();
    if (kernels.empty())
        GTEST_SKIP() << "this build has no vector set";
    const std::vector<std::vector<std::string>> rows = table_after(table.title);
    ASSERT_GE(rows.size(), 2u) << "docs/design.md has no " << table.name << " table after \"" << table.title << "\"";
    const std::vector<std::string> &head = rows[0];
    std::map<std::string, bool> seen;
    for (std::size_t r = 2; r < rows.size(); r++) {
        const std::string set = set_name(rows[r][0]);
        const auto kernel = kernels.find(set);
        if (kernel == kernels.end())
            continue;
        seen[set] = true;
        for (std::size_t c = 1; c < head.size() && c < rows[r].size(); c++) {
            const auto form = kernel->second.find(head[c]);
            ASSERT_NE(form, kernel->second.end()) << "docs/design.md's " << table.name << " table: no form " << head[c];
            EXPECT_EQ(rows[r][c], form->second.*table.cell)
                << "docs/design.md's " << table.name << " table, " << rows[r][0] << " " << head[c]
                << ": stale, the kernel holds " << form->second.*table.cell;
        }
        EXPECT_EQ(rows[r].size(), kernel->second.size() + 1) << "docs/design.md's " << table.name << " table, "
                                                              << rows[r][0] << ": a cell per form";
    }
    for (const auto &[set, forms] : kernels)
        EXPECT_TRUE(seen[set]) << "docs/design.md's " << table.name << " table has no row of " << set;
}

const design_table tables[] = {
    {"float ranges", "**Float ranges.**", &shown_kernel::float_range, false},
    {"cells per block", "Cells per block in float blocks", &shown_kernel::blocks, true},
};

INSTANTIATE_TEST_SUITE_P(Docs, DesignTable, ::testing::ValuesIn(tables),
                         [](const ::testing::TestParamInfo<design_table> &info) {
                             return info.index == 0 ? std::string("FloatRanges") : std::string("CellsPerBlock");
                         });

}  // namespace
