/*
 * Checks a candidate batch function against a reference by running both on the same remainder
 * arrays and comparing every step value and the final cells. A kernel_case gives lengths, a seed
 * and batches; expect_same_runs builds each length's state with valid_state, gets the reference's
 * run from a map, a kept file or run_batches, and runs the candidate afresh. States depend only on
 * length, seed and cell order, which is what lets a reference run be reused. plain_steps defines
 * the arithmetic both are held to.
 */
#include "kernel_harness.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <random>
#include <tuple>
#include <utility>

#include "kept_results.h"

namespace pitest {

namespace {

std::vector<int32_t> sorted_once(std::vector<int32_t> lengths)
{
    std::sort(lengths.begin(), lengths.end());
    lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
    return lengths;
}

// The array index of cell i.
std::size_t index_of(int32_t i, int32_t len, cell_order order)
{
    return static_cast<std::size_t>(order == cell_order::bottom_first ? i : len - 1 - i);
}

// The seed of a case's state at one length: different lengths get different
// states; at_maximum stays at_maximum, and no random seed becomes it.
uint32_t seed_at(uint32_t seed, int32_t len)
{
    if (seed == at_maximum)
        return at_maximum;
    // The multiplier is odd, so the products differ for different lengths modulo 2^32. Length 0
    // leaves the seed as it is. A mix that comes to 0 would mean at_maximum, so 1 takes its place.
    const uint32_t mixed = seed ^ (static_cast<uint32_t>(len) * 0x9e3779b9u);
    return mixed == at_maximum ? 1u : mixed;
}

std::string batches_text(const std::vector<int32_t> &batches)
{
    std::string text;
    for (int32_t steps : batches) {
        if (!text.empty())
            text += ' ';
        text += std::to_string(steps);
    }
    return text;
}

}  // namespace

std::vector<int32_t> valid_state(int32_t len, uint32_t seed, cell_order order)
{
    std::vector<int32_t> cell(static_cast<std::size_t>(len));
    std::mt19937 random(seed);
    // Cells are drawn from cell 0 upwards in either order, so one seed gives the same values by
    // cell number.
    for (int32_t i = 0; i < len; i++) {
        const int32_t top = i == 0 ? 9 : 2 * i;
        cell[index_of(i, len, order)] =
            seed == at_maximum ? top : std::uniform_int_distribution<int32_t>(0, top)(random);
    }
    return cell;
}

std::vector<int32_t> block_lengths(std::initializer_list<int32_t> block_sizes)
{
    std::vector<int32_t> lengths;
    for (int32_t len = 0; len <= 300; len++)
        lengths.push_back(len);
    // A block of 128 cells adds 127..130, 255..258, 383..386 and 511..514; those up to 300 are
    // already there and sorted_once merges them.
    for (int32_t block : block_sizes)
        for (int32_t k = 1; k <= 4; k++)
            for (int32_t side = -1; side <= 2; side++)
                lengths.push_back(k * block + side);
    return sorted_once(std::move(lengths));
}

std::vector<int32_t> block_lengths(const kernel_shape &shape)
{
    return block_lengths({shape.float_block, shape.double_block});
}

std::vector<int32_t> seam_lengths(const kernel_shape &shape)
{
    std::vector<int32_t> lengths;
    // The top cell is len - 1.
    for (int32_t top : {shape.last_float_cell - 1, shape.last_float_cell, shape.last_float_cell + 1})
        lengths.push_back(top + 1);
    const int32_t end = float_end(shape);
    for (int32_t k = 0; k <= 2; k++)
        for (int32_t side = -1; side <= 2; side++)
            lengths.push_back(end + k * shape.double_block + side);
    return sorted_once(std::move(lengths));
}

std::vector<int32_t> top_lengths(const kernel_shape &shape, int32_t largest_len)
{
    const int32_t end = float_end(shape);
    // Rounds the cells above the float blocks down to whole blocks, so largest_len must not be
    // below end. With end 100, blocks of 8 and largest_len 130, full is 124 and the lengths are
    // 117 (two blocks and one cell), 124 and 130.
    const int32_t full = end + (largest_len - end) / shape.double_block * shape.double_block;
    return sorted_once({full - shape.double_block + 1, full, largest_len});
}

void plain_steps(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, cell_order order)
{
    // Each step multiplies the number in the array by ten. The quotient goes down as the carry and
    // the remainder stays, so a cell must wait for the one above. Take cells 2, 2, 2: cell 2 has x
    // = 20, carries 4 and keeps 0; cell 1 has x = 20 + 2 * 4 = 28, carries 9 and keeps 1; the
    // units have x = 29, keep 9 and give the value 2.
    for (int32_t s = 0; s < steps; s++) {
        int32_t c = 0;
        for (int32_t i = len - 1; i >= 1; i--) {
            int32_t &v = cell[index_of(i, len, order)];
            const int32_t x = 10 * v + (i + 1) * c;
            c = x / (2 * i + 1);
            v = x % (2 * i + 1);
        }
        // With no cells c is 0, so each step of an empty array gives 0.
        int32_t x = c;
        if (len > 0) {
            int32_t &units = cell[index_of(0, len, order)];
            x = 10 * units + c;
            units = x % 10;
        }
        // A value can be 10 and not only a digit: with a carry of 19 into units of 9, x is 109.
        // Such a ten stays in the value and is not carried into earlier ones.
        values[s] = static_cast<uint8_t>(x / 10);
    }
}

namespace {

// The order is a template argument because a batch function is called through a plain pointer that
// has no parameter for it. Running plain_steps one step at a time lets it report in between, and
// the last report is exactly 1.
template <cell_order order>
void plain_batch_of(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *, const kernel_progress *progress)
{
    for (int32_t s = 0; s < steps; s++) {
        plain_steps(cell, len, 1, values + s, order);
        if (progress != nullptr)
            progress->report(progress->context, static_cast<double>(s + 1) / steps);
    }
}

}  // namespace

kernel_batch plain_batch(cell_order order)
{
    // Each order has a function of its own, and its address is how reference_run recognises this
    // reference.
    if (order == cell_order::bottom_first)
        return {plain_batch_of<cell_order::bottom_first>, 0};
    return {plain_batch_of<cell_order::top_first>, 0};
}

std::vector<int32_t> kernel_batches(int32_t max_batch_steps)
{
    // 3, 7, 15: the lanes of a float register less one (SSE2, AVX2,
    // AVX-512); 37 a prime; 129 longer than the ramp (block - 1 ticks) of
    // the narrow sets' blocks, shorter than that of the widest blocks, whose
    // batch then has no steady tick; the full batch longer than every
    // block's.
    return {1, 2, 3, 7, 15, 37, 129, max_batch_steps, 5};
}

kernel_run run_batches(kernel_batch batch, std::vector<int32_t> state, const std::vector<int32_t> &batches)
{
    kernel_run run{std::move(state), {}};
    // The batches work in place on run.cell, so each starts from the cells the last one left,
    // while the buffers are new: nothing but the cells passes from one batch to the next.
    for (int32_t steps : batches) {
        std::vector<uint8_t> values(static_cast<std::size_t>(steps), 0xff);
        std::vector<float> carry(static_cast<std::size_t>(batch.carry_entries()), 1e30f);
        std::vector<double> reports;
        batch(run.cell.data(), static_cast<int32_t>(run.cell.size()), steps, values.data(), carry.data(), &reports);
        run.values.insert(run.values.end(), values.begin(), values.end());
        // The first report must be above 0 and each later one above the one before. A batch
        // without reports passes.
        for (std::size_t k = 0; k < reports.size(); k++)
            EXPECT_TRUE(reports[k] > (k == 0 ? 0.0 : reports[k - 1]) && reports[k] <= 1.0)
                << "report " << k << " of " << reports.size() << ": " << reports[k];
        if (!reports.empty()) {
            EXPECT_EQ(reports.back(), 1.0) << "the last of " << reports.size() << " reports";
        }
    }
    return run;
}

namespace {

// The first difference of two runs from one state, or "".
std::string first_differences(const kernel_run &want, const kernel_run &got, const std::vector<int32_t> &batches,
                              cell_order order)
{
    std::string found;
    // The index of batch b's first step in the joined values. For batches 1, 17 and 40 it is 0, 1
    // and 18, so step 20 is step 2 of batch 2.
    std::size_t first = 0;
    for (std::size_t b = 0; b < batches.size(); b++) {
        const std::size_t steps = static_cast<std::size_t>(batches[b]);
        for (std::size_t s = 0; s < steps && found.empty(); s++)
            if (got.values[first + s] != want.values[first + s])
                found = "step " + std::to_string(first + s) + " (step " + std::to_string(s) + " of batch " +
                        std::to_string(b) + ") gives " + std::to_string(got.values[first + s]) + ", not " +
                        std::to_string(want.values[first + s]);
        first += steps;
    }
    // Only the cells after the last batch are compared, from cell 0 up whatever the cell order,
    // and the lowest that differs is named.
    const int32_t len = static_cast<int32_t>(want.cell.size());
    for (int32_t i = 0; i < len; i++) {
        const std::size_t k = index_of(i, len, order);
        if (got.cell[k] != want.cell[k]) {
            if (!found.empty())
                found += "; ";
            found += "after the batches cell " + std::to_string(i) + " (index " + std::to_string(k) + ") holds " +
                     std::to_string(got.cell[k]) + ", not " + std::to_string(want.cell[k]);
            break;
        }
    }
    return found;
}

bool expect_same(const kernel_run &want, const kernel_run &got, const std::vector<int32_t> &batches,
                 cell_order order, const std::string &where)
{
    const std::string found = first_differences(want, got, batches, order);
    if (found.empty())
        return true;
    // ADD_FAILURE marks the test as failed but goes on, so the caller needs the false to stop.
    ADD_FAILURE() << where << "batches " << batches_text(batches) << ": " << found;
    return false;
}

}  // namespace

bool expect_same_run(kernel_batch reference, kernel_batch candidate, const std::vector<int32_t> &state,
                     const std::vector<int32_t> &batches, cell_order order)
{
    return expect_same(run_batches(reference, state, batches), run_batches(candidate, state, batches), batches,
                       order, "len " + std::to_string(state.size()) + ", ");
}

void PrintTo(const kernel_case &c, std::ostream *os)
{
    *os << c.path << ' ' << c.name << ": ";
    if (c.lengths.size() == 1)
        *os << "length " << c.lengths.front();
    else if (!c.lengths.empty())
        *os << "lengths " << c.lengths.front() << ".." << c.lengths.back() << " (" << c.lengths.size() << ")";
    if (c.seed == at_maximum)
        *os << ", at maximum";
    else
        *os << ", seed " << c.seed;
    *os << ", batches " << batches_text(c.batches);
}

std::string kernel_case_name(const ::testing::TestParamInfo<kernel_case> &info)
{
    std::string name = info.param.path + "_" + info.param.name;
    // GoogleTest takes only letters, digits and underscores in such a name, so a path "a-b" with
    // the case Seam becomes a_b_Seam.
    for (char &ch : name)
        if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')))
            ch = '_';
    return name;
}

kernel_case on_path(std::string path, kernel_case c)
{
    c.path = std::move(path);
    return c;
}

std::vector<kernel_case> standard_kernel_cases(const kernel_shape &shape, int32_t max_batch_steps,
                                               int32_t largest_len)
{
    // The paths stay empty here and on_path fills them in. The full batch is run in Blocks alone.
    std::vector<kernel_case> cases = {
        {"", "Blocks", block_lengths(shape), 1, kernel_batches(max_batch_steps)},
        {"", "BlocksAtMaximum", block_lengths(shape), at_maximum, {1, 2, 37}},
        {"", "SeamAtMaximum", seam_lengths(shape), at_maximum, {1, 17, 40}},
        {"", "Seam", seam_lengths(shape), 2, {1, 3, 40}},
        {"", "Large", {300000}, 3, {1, 2, 3, 7, 15, 16, 37, 65, 129}},
    };
    if (shape.int32_blocks) {
        std::vector<int32_t> below_largest = top_lengths(shape, largest_len);
        // sorted_once has put largest_len last; TopAtMaximum runs it, so Top leaves it out.
        below_largest.pop_back();
        cases.push_back({"", "TopAtMaximum", {largest_len}, at_maximum, {1, 6}});
        cases.push_back({"", "Top", below_largest, 4, {2, 5}});
    }
    return cases;
}

namespace {

// The reference's runs that take long (on a large array, many steps) are
// kept (kept_results.h), so that the paths of a form, each tested in a
// process of its own, share them. The name holds a digest of the state, so
// that a run is never taken for another state's.
// The shared folder of a run (kept_results.h) takes the largest arrays too:
// an emulated build would spend minutes on each of them.
constexpr double kept_work = 5e7;      // cell updates: shorter runs are not kept
constexpr int32_t kept_len = 1 << 20;  // cells (4 MB): nor are runs on the largest arrays
constexpr int32_t kept_shared_len = 1 << 26;  // cells (256 MB), past the largest count's array

std::filesystem::path kept_run_file(kept_kind kind, const std::vector<int32_t> &state, uint32_t seed,
                                    cell_order order, const std::vector<int32_t> &batches)
{
    const int32_t len = static_cast<int32_t>(state.size());
    // A double, since cells times steps can pass the int32_t range. The Large case has 300,000
    // cells and 275 steps, 8.25e7 updates, and is kept; 300 cells with the same batches come to
    // 82,500 and are not.
    double work = 0;
    for (int32_t steps : batches)
        work += static_cast<double>(len) * steps;
    if (work < kept_work || len > (kind == kept_kind::program_shared ? kept_shared_len : kept_len))
        return {};
    // FNV-1a over the cells.
    uint64_t digest = 14695981039346656037u;
    for (int32_t v : state)
        digest = (digest ^ static_cast<uint32_t>(v)) * 1099511628211u;
    std::string name = order == cell_order::bottom_first ? "integer_bottom" : "integer_top";
    name.append("_len").append(std::to_string(len)).append("_seed").append(std::to_string(seed));
    name.append("_state").append(std::to_string(digest)).append("_batches");
    for (int32_t steps : batches)
        name.append("_").append(std::to_string(steps));
    return kept_file(kind, name);
}

// The reference's run of the batches from state, kept or computed.
kernel_run reference_run(kernel_batch reference, const std::vector<int32_t> &state, uint32_t seed, cell_order order,
                         const std::vector<int32_t> &batches)
{
    // Only the runs of a form's integer sweep are kept: the name does not
    // tell references apart, and the one-pass reference, against which the
    // integer sweep itself is held, must never be given the integer sweep's
    // run.
    const bool plain = reference.address() == plain_batch(order).address();
    const std::filesystem::path file =
        plain ? std::filesystem::path() : kept_run_file(kept_kind::program, state, seed, order, batches);
    const std::filesystem::path shared =
        plain || !(writes_shared_runs() || reads_shared_runs())
            ? std::filesystem::path()
            : kept_run_file(kept_kind::program_shared, state, seed, order, batches);
    // Each step gives one value byte, so the batches fix the size of a kept run: for 300,000 cells
    // and 275 steps, 1,200,000 + 275 bytes.
    std::size_t steps = 0;
    for (int32_t b : batches)
        steps += static_cast<std::size_t>(b);
    // The cells, then the step values, in one block of bytes.
    const std::size_t cell_bytes = state.size() * sizeof(int32_t);
    std::string bytes;
    kernel_run run;
    const auto read = [&](const std::filesystem::path &from) {
        if (from.empty() || !read_kept(from, bytes) || bytes.size() != cell_bytes + steps)
            return false;
        run.cell.resize(state.size());
        std::memcpy(run.cell.data(), bytes.data(), cell_bytes);
        run.values.assign(bytes.begin() + static_cast<std::ptrdiff_t>(cell_bytes), bytes.end());
        return true;
    };
    // A build that takes runs from the shared folder tries there first, then in its own folder,
    // and only then computes.
    if ((reads_shared_runs() && read(shared)) || read(file))
        return run;
    run = run_batches(reference, state, batches);
    // A build that only reads the shared folder stores what it had to compute in its own file.
    const bool share = writes_shared_runs() && !shared.empty();
    if (!file.empty() || share) {
        bytes.resize(cell_bytes + steps);
        std::memcpy(bytes.data(), run.cell.data(), cell_bytes);
        std::memcpy(bytes.data() + cell_bytes, run.values.data(), steps);
        if (!file.empty())
            keep(file, bytes.data(), bytes.size());
        if (share)
            keep(shared, bytes.data(), bytes.size());
    }
    return run;
}

}  // namespace

void expect_same_runs(kernel_batch reference, kernel_batch candidate, const kernel_case &c, cell_order order)
{
    using key = std::tuple<kernel_batch, int32_t, uint32_t, cell_order, std::vector<int32_t>>;
    // kernel_batch has no ordering of its own, so the function's address is compared in its place;
    // the carry size does not count.
    struct key_less {
        bool operator()(const key &a, const key &b) const
        {
            const auto address = [](const kernel_batch &f) { return f.address(); };
            return std::forward_as_tuple(address(std::get<0>(a)), std::get<1>(a), std::get<2>(a), std::get<3>(a),
                                         std::get<4>(a)) < std::forward_as_tuple(address(std::get<0>(b)),
                                                                                 std::get<1>(b), std::get<2>(b),
                                                                                 std::get<3>(b), std::get<4>(b));
        }
    };
    // The map lives as long as the process, so later cases and other paths tested in it find the
    // runs.
    static std::map<key, kernel_run, key_less> known;
    for (int32_t len : c.lengths) {
        const uint32_t seed = seed_at(c.seed, len);
        const std::vector<int32_t> state = valid_state(len, seed, order);
        // The seed is enough to identify the state, which valid_state makes from length, seed and
        // order alone.
        const key k{reference, len, seed, order, c.batches};
        // Looking before emplacing matters: the reference run is an argument of emplace and would
        // be computed even for a key already there.
        auto found = known.find(k);
        if (found == known.end())
            found = known.emplace(k, reference_run(reference, state, seed, order, c.batches)).first;
        // The seed named is the mixed one, which valid_state takes directly to rebuild the failing
        // state.
        const std::string where = "len " + std::to_string(len) + ", " +
                                  (seed == at_maximum ? std::string("at maximum") : "seed " + std::to_string(seed)) +
                                  ", ";
        if (!expect_same(found->second, run_batches(candidate, state, c.batches), c.batches, order, where))
            return;
    }
}

}  // namespace pitest
