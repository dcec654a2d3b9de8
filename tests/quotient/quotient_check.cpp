// quotient_check: the quotient rules of the vector kernels of the three
// forms, checked against exact integer division. For every kernel row of
// each form's path table it reads the rule of the float blocks, the rule of
// the double blocks and the last cell a float block may hold, and runs each
// distinct (rule, range) once with a scalar emulation of that rule, written
// with the same roundings as the kernels; for every row with int32 blocks it
// runs the int32 rule with that kernel's own constants.
//
// At cell i the divisor is d = 2i+1, and the kernels divide 0 <= x <= 39i + 19
// (10 times a value below d, plus i+1 times a carry of at most 19). A rule is
// right at (i, x) when it gives the quotient q = x / d and the remainder the
// rule holds for r = x % d (r - i, or r + 1/2; r itself for int32).
//
// Float rules: every x at every cell checked. Bounded (the default, the CTest
// test): the top cells of the range, and a random sample of the cells below;
// --full: every cell 1..last_float_cell.
// Double rules: at each cell checked, x = 0, k*d - 1, k*d, k*d + 1 for every
// k, and 39i + 19, the values at which a quotient is nearest to changing.
// Bounded: the lowest and the highest cells up to two beyond the top cell of
// the largest count, and a random sample between; --full: every cell.
// Int32 rule: x = 0..19d - 1 (a carry of at most 18, int32_checks.cpp), at
// every cell up to two beyond the top cell of the largest count, x at both
// ends of each quotient's run of x, which suffice (int32_checks.cpp);
// --emulated: the cells of the double rules' bounded check.
// Kernel probes: every x at the top cells of each row's float range (100;
// 10 reduced, 2 emulated), through the row's own float_quotients, which
// computes with the set's own instructions what the float blocks compute: a
// row whose rule's name claims more than its code does fails here too.
// Rows the processor cannot run are said and skipped.
//
//   quotient_check [--full] [--reduced | --emulated] [--threads N] [--top N] [--sample N] [--rule TEXT]
//
// --reduced (under Wine or the sanitizers) and --emulated (under qemu, where
// floating point is emulated and runs far slower): fewer cells, said in the
// output. --threads N: worker threads (2 unless given). --top N: the top N
// cells of each float range, --sample N: random cells below them (bounded
// runs).
// --rule TEXT: only the checks whose printed name holds TEXT ("float",
// "fma toward", "stream sse2", "int32" ...). The full run of every rule:
//   build/default/tests/quotient/quotient_check --full --threads 8
// Prints per rule its range, the pairs checked, the wrong ones (the first few
// of them) and the time; exits with 1 if any pair is wrong.
//
// The emulations, one header per rule family (nearest_rules.h, floor_rules.h,
// int32_rules.h), rest on exact arithmetic (exact.h); checks.cpp and
// int32_checks.cpp check them cell by cell, cells.cpp chooses the cells.
// Built with -ffp-contract=off (and SSE arithmetic on 32-bit x86): every
// rounding is the one written there. A fused multiply-add is emulated from
// its exact result (rounded_product, fused_remainder) rather than taken from
// std::fma, which is not correctly rounded everywhere, and no thread changes
// its rounding mode.
#include "cells.h"
#include "checks.h"
#include "int32_checks.h"
#include "quotient_rows.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace quotient;

namespace {

// Runs check on every cell on the given threads and prints the tally; false
// if a pair was wrong.
bool run(const std::string &label, const std::string &range, const std::vector<int32_t> &cells,
         const std::function<void(int32_t, uint64_t &, uint64_t &, tally &)> &check, int threads)
{
    tally t;
    t.label = label;
    const auto start = std::chrono::steady_clock::now();
    const auto work = [&](int w) {
        uint64_t pairs = 0, wrong = 0;
        // Interleaved, so that every thread gets cells of every size.
        for (std::size_t n = static_cast<std::size_t>(w); n < cells.size(); n += static_cast<std::size_t>(threads))
            check(cells[n], pairs, wrong, t);
        t.pairs += pairs;
        t.wrong += wrong;
    };
    // One thread: this one (qemu-aarch64 does not start new threads here).
    if (threads == 1) {
        work(0);
    } else {
        std::vector<std::thread> workers;
        for (int w = 0; w < threads; w++)
            workers.emplace_back(work, w);
        for (std::thread &w : workers)
            w.join();
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("%s, %s: %llu pairs, %llu wrong, %.1f s\n", label.c_str(), range.c_str(),
                static_cast<unsigned long long>(t.pairs.load()), static_cast<unsigned long long>(t.wrong.load()),
                seconds.count());
    std::fflush(stdout);
    return t.wrong == 0;
}

int usage()
{
    std::fprintf(stderr, "usage: quotient_check [--full] [--reduced | --emulated] [--threads N] [--top N] "
                         "[--sample N] [--rule TEXT]\n");
    return 2;
}

bool read_count(const char *text, int32_t low, int32_t high, int32_t &value)
{
    char *end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || n < low || n > high)
        return false;
    value = static_cast<int32_t>(n);
    return true;
}

// The run's bounds from its arguments; false for arguments it does not take.
bool parse_arguments(int argc, char **argv, bounds &b)
{
    bool sample_given = false;
    for (int a = 1; a < argc; a++) {
        const std::string arg = argv[a];
        int32_t n = 0;
        if (arg == "--full") {
            b.full = true;
        } else if (arg == "--reduced") {
            b.reduced = true;
        } else if (arg == "--emulated") {
            b.emulated = true;
        } else if (arg == "--threads" && a + 1 < argc && read_count(argv[a + 1], 1, 1024, n)) {
            b.threads = n;
            a++;
        } else if (arg == "--top" && a + 1 < argc && read_count(argv[a + 1], 1, 100000000, n)) {
            b.float_top_cells = n;
            a++;
        } else if (arg == "--sample" && a + 1 < argc && read_count(argv[a + 1], 0, 100000000, n)) {
            b.float_sample = n;
            sample_given = true;
            a++;
        } else if (arg == "--rule" && a + 1 < argc) {
            b.only = argv[++a];
        } else {
            return false;
        }
    }
    if (b.emulated && !b.full) {
        b.probe_top_cells = 2;
        b.float_top_cells = std::min<int32_t>(b.float_top_cells, 20);
        b.float_sample = sample_given ? b.float_sample : 2;
        b.double_edge_cells = 2000;
        b.double_sample = 20000;
    } else if (b.reduced && !b.full) {
        b.probe_top_cells = 10;
        b.float_top_cells = std::min<int32_t>(b.float_top_cells, 100);
        b.float_sample = sample_given ? b.float_sample : 20;
        b.double_edge_cells = 2000;
        b.double_sample = 20000;
    }
    return true;
}

// One check per distinct (rule, range); the rows that share it listed.
struct check_item {
    bool on_float;
    emulation rule;
    int32_t last;  // the float range's last cell
    std::string rows;
};

std::vector<check_item> checks_of(const std::vector<kernel_row> &rows)
{
    std::vector<check_item> items;
    auto add = [&](bool on_float, emulation rule, int32_t last, const std::string &row) {
        for (check_item &item : items)
            if (item.on_float == on_float && item.rule == rule && item.last == last) {
                item.rows += ", " + row;
                return;
            }
        items.push_back({on_float, rule, last, row});
    };
    for (const kernel_row &row : rows) {
        const std::string name = std::string(row.form) + " " + row.path;
        add(true, row.float_rule, row.last_float_cell, name);
        if (row.double_blocks)
            add(false, row.double_rule, 0, name);
    }
    return items;
}

void print_plan(const bounds &b)
{
    std::printf("quotient_check: %s, %d threads",
                b.full       ? "full run"
                : b.emulated ? "bounded run for an emulator"
                : b.reduced  ? "reduced bounded run"
                             : "bounded run",
                b.threads);
    if (!b.full)
        std::printf(", the top %d cells of each float range and %d below at random, doubles at %d cells at each "
                    "end and %d between",
                    b.float_top_cells, b.float_sample, b.double_edge_cells, b.double_sample);
    std::printf("\n");
}

// Runs one check item; false if it found a wrong pair.
bool run_item(const check_item &item, const bounds &b, uint32_t seed, bool with_avx2)
{
    const emulation_entry &e = entry_of(item.rule);
    const std::string label = std::string(item.on_float ? "float " : "double ") + e.name + " (" + item.rows + ")";
    if (label.find(b.only) == std::string::npos)
        return true;
    if (item.on_float) {
        const std::vector<int32_t> cells = float_cells(b, item.last, seed);
        const int32_t every = b.full ? 1 : std::max<int32_t>(1, item.last - b.float_top_cells + 1);
        return run(label, range_text(cells, every) + ", every x", cells, with_avx2 ? e.on_float_avx2 : e.on_float,
                   b.threads);
    }
    const std::vector<int32_t> cells = double_cells(b, seed);
    return run(label, range_text(cells, 0) + ", x = 0, kd-1, kd, kd+1, 39i+19", cells, e.on_double, b.threads);
}

// The int32 rule of one row: every cell from 1 up to two beyond the top cell
// of the largest count (or the row's last cell, if higher), in chunks; in the
// run for an emulator the cells of a double rule's bounded check.
bool run_int32(const int32_row &row, const std::string &rows, const bounds &b, uint32_t seed)
{
    const std::string label = "int32 multiply-high (" + rows + ")";
    if (label.find(b.only) == std::string::npos)
        return true;
    const int32_t top = std::max(row.last_cell, double_top_cell);
    const std::string what = ", x = kd and (k+1)d - 1, k = 0..18";
    if (b.emulated && !b.full) {
        std::vector<int32_t> cells = double_cells(b, seed);
        cells.erase(std::remove(cells.begin(), cells.end(), 0), cells.end());
        return run(label, range_text(cells, 0) + what, cells,
                   [&](int32_t i, uint64_t &pairs, uint64_t &wrong, tally &t) {
                       check_int32(row, i, i, pairs, wrong, t);
                   },
                   b.threads);
    }
    std::vector<int32_t> chunks;
    for (int32_t i = 1; i <= top; i += std::min(int32_chunk, top - i + 1))
        chunks.push_back(i);
    return run(label, "cells 1.." + std::to_string(top) + what, chunks,
               [&](int32_t i, uint64_t &pairs, uint64_t &wrong, tally &t) {
                   check_int32(row, i, std::min(top, i + (int32_chunk - 1)), pairs, wrong, t);
               },
               b.threads);
}

// The row's kernel quotient at every x of the top cells of its float range,
// against integer division: y = x - i (nearest rules) or x + 1/2 (floor
// rules), exact in float since x < 2^23, in chunks through float_quotients.
bool run_probe(const kernel_row &row, const bounds &b)
{
    const std::string label = std::string("kernel probe ") + row.form + " " + row.path;
    if (label.find(b.only) == std::string::npos)
        return true;
    if (!row.runs_here()) {
        std::printf("%s: skipped, this processor lacks the set\n", label.c_str());
        return true;
    }
    const bool nearest = row.float_rule == emulation::nearest_unfused || row.float_rule == emulation::nearest_fused;
    const int32_t last = row.last_float_cell;
    std::vector<int32_t> cells;
    for (int32_t i = std::max<int32_t>(1, last - b.probe_top_cells + 1); i <= last; i++)
        cells.push_back(i);
    const auto check = [&](int32_t i, uint64_t &pairs, uint64_t &wrong, tally &t) {
        constexpr int32_t chunk = 1 << 16;
        const int64_t d = 2 * int64_t{i} + 1;
        const int64_t x_top = 39 * int64_t{i} + 19;
        std::vector<float> y(chunk), q(chunk);
        const std::vector<int32_t> at(chunk, i);
        for (int64_t first = 0; first <= x_top; first += chunk) {
            const int32_t n = static_cast<int32_t>(std::min<int64_t>(chunk, x_top - first + 1));
            for (int32_t k = 0; k < n; k++)
                y[k] = nearest ? static_cast<float>(first + k - i) : static_cast<float>(first + k) + 0.5f;
            row.float_quotients(y.data(), at.data(), n, q.data());
            for (int32_t k = 0; k < n; k++) {
                const int64_t x = first + k;
                if (q[k] == static_cast<float>(x / d))
                    continue;
                wrong++;
                if (t.printed.fetch_add(1, std::memory_order_relaxed) < 5) {
                    std::lock_guard<std::mutex> lock(t.print);
                    std::printf("  %s wrong: cell %d (d = %lld), x = %lld: q = %.1f (want %lld)\n", t.label.c_str(),
                                i, static_cast<long long>(d), static_cast<long long>(x), q[k],
                                static_cast<long long>(x / d));
                }
            }
            pairs += static_cast<uint64_t>(n);
        }
    };
    return run(label, range_text(cells, 0) + ", every x", cells, check, b.threads);
}

}  // namespace

int main(int argc, char **argv)
{
    bounds b;
    if (!parse_arguments(argc, argv, b))
        return usage();
    const std::vector<check_item> items = checks_of(kernel_rows());
    const std::vector<int32_row> int32_items = int32_rows();
    if (items.empty() && int32_items.empty()) {
        std::printf("quotient_check: this build has no vector kernel, nothing to check\n");
        return 0;
    }
    print_plan(b);

    const bool with_avx2 = avx2_here();
    bool ok = true;
    uint32_t seed = 0;  // each check's own sample, whichever checks run
    const auto start = std::chrono::steady_clock::now();
    for (const check_item &item : items)
        ok = run_item(item, b, ++seed, with_avx2) && ok;
    // One check per distinct (constants, last cell); the rows that share it listed.
    std::vector<std::pair<int32_row, std::string>> int32_checks;
    for (const int32_row &row : int32_items) {
        const std::string name = std::string(row.form) + " " + row.path;
        auto same = std::find_if(int32_checks.begin(), int32_checks.end(), [&](const auto &check) {
            return check.first.constants == row.constants && check.first.last_cell == row.last_cell;
        });
        if (same != int32_checks.end())
            same->second += ", " + name;
        else
            int32_checks.push_back({row, name});
    }
    for (const auto &[row, rows] : int32_checks)
        ok = run_int32(row, rows, b, ++seed) && ok;
    for (const kernel_row &row : kernel_rows())
        ok = run_probe(row, b) && ok;
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("quotient_check: %s, %.1f s\n", ok ? "every rule right" : "WRONG PAIRS", seconds.count());
    return ok ? 0 : 1;
}
