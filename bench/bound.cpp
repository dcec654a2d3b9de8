// bound: how far each kernel is from what this core can do, and what an
// update costs at the largest count. x86-64 only (the micro-loops are x86
// assembly).
//
// usage: bound [--records] [--no-largest] [--largest-only]
//
// Measures, pinned to whatever processor it is started on (bench/bound pins
// it), one thing at a time:
//   - the clock: a chain of dependent scalar adds, one cycle each;
//   - the pipes: for each vector width a set uses, micro-loops of twelve
//     independent operations of one kind (tick_ops.h lists the kinds): ops
//     per cycle of each kind;
//   - per form, vector set and kind of block: nanoseconds per cell update
//     of the batch function (best of 5 batches of max_batch_steps steps;
//     float blocks over the 30,000 digits' array, the blocks above the float
//     range by the difference of two arrays that end at the float range and
//     a whole number of upper blocks above it), and the operations of the
//     block's steady tick, read from the form's library by objdump, against
//     the least an update needs (the kernel's least work, per class);
//   - unless --no-largest, every vector path's batch over the arrays of
//     1,000,000 digits and of the largest count (56.5 million cells).
// and prints the tables, or with --records the lines that bench/record keeps
// (the header of bench/record's results file names their fields).
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "tick_ops.h"
#include "buffer/sweep_paths.h"
#include "stream/sweep_paths.h"
#include "text/sweep_paths.h"

#ifndef PI_BOUND_OBJDUMP
#define PI_BOUND_OBJDUMP "objdump"
#endif

namespace {

double seconds_now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The best (least) seconds of `runs` calls of f.
template <class F>
double best_of(int runs, F f)
{
    double best = 1e30;
    for (int r = 0; r < runs; r++) {
        const double t0 = seconds_now();
        f();
        best = std::min(best, seconds_now() - t0);
    }
    return best;
}

// Twelve instances of an instruction, numbered 0..11.
#define PI_TWELVE(F) F(0) F(1) F(2) F(3) F(4) F(5) F(6) F(7) F(8) F(9) F(10) F(11)

// A loop of n iterations of BODY; %1 is a 64-byte aligned area of 1 KB.
#define PI_LOOP(name, INIT, BODY)                                                                          \
    void name(uint64_t n, void *area)                                                                      \
    {                                                                                                      \
        asm volatile(INIT "1:\n\t" BODY "dec %0\n\tjnz 1b\n\t"                                             \
                     : "+r"(n)                                                                             \
                     : "r"(area)                                                                           \
                     : "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7",    \
                       "xmm8", "xmm9", "xmm10", "xmm11", "xmm12", "xmm13");                                \
    }

// The clock: twelve dependent adds per iteration.
void add_chain(uint64_t n)
{
    uint64_t x = 0;
    asm volatile("1:\n\t"
#define PI_ADD(i) "add $1, %1\n\t"
                 PI_TWELVE(PI_ADD)
#undef PI_ADD
                 "dec %0\n\tjnz 1b\n\t"
                 : "+r"(n), "+r"(x)
                 :
                 : "cc");
}

// zmm: AVX-512.
#define Z_ZERO(i) "vpxord %%zmm" #i ", %%zmm" #i ", %%zmm" #i "\n\t"
#define Z_INIT PI_TWELVE(Z_ZERO) "vpxord %%zmm12, %%zmm12, %%zmm12\n\tvpxord %%zmm13, %%zmm13, %%zmm13\n\t"
#define Z_FMA(i) "vfmadd231ps %%zmm12, %%zmm13, %%zmm" #i "\n\t"
#define Z_IMUL(i) "vpmuludq %%zmm12, %%zmm" #i ", %%zmm" #i "\n\t"
#define Z_FADD(i) "vaddps %%zmm12, %%zmm" #i ", %%zmm" #i "\n\t"
#define Z_ALU(i) "vpaddd %%zmm12, %%zmm" #i ", %%zmm" #i "\n\t"
#define Z_SHUFFLE(i) "vpshufd $0x1b, %%zmm12, %%zmm" #i "\n\t"
#define Z_PERMUTE(i) "vpermt2ps %%zmm12, %%zmm13, %%zmm" #i "\n\t"
#define Z_LOAD(i) "vmovaps " #i "*64(%1), %%zmm" #i "\n\t"
#define Z_STORE(i) "vmovaps %%zmm" #i ", " #i "*64(%1)\n\t"
PI_LOOP(zmm_fma, Z_INIT, PI_TWELVE(Z_FMA))
PI_LOOP(zmm_imul, Z_INIT, PI_TWELVE(Z_IMUL))
PI_LOOP(zmm_fadd, Z_INIT, PI_TWELVE(Z_FADD))
PI_LOOP(zmm_alu, Z_INIT, PI_TWELVE(Z_ALU))
PI_LOOP(zmm_shuffle, Z_INIT, PI_TWELVE(Z_SHUFFLE))
PI_LOOP(zmm_permute, Z_INIT, PI_TWELVE(Z_PERMUTE))
PI_LOOP(zmm_load, Z_INIT, PI_TWELVE(Z_LOAD))
PI_LOOP(zmm_store, Z_INIT, PI_TWELVE(Z_STORE))
#define Z_FMA_CHAIN(i) "vfmadd231ps %%zmm12, %%zmm13, %%zmm0\n\t"
#define Z_IMUL_CHAIN(i) "vpmuludq %%zmm12, %%zmm0, %%zmm0\n\t"
#define Z_FADD_CHAIN(i) "vaddps %%zmm12, %%zmm0, %%zmm0\n\t"
#define Z_ALU_CHAIN(i) "vpaddd %%zmm12, %%zmm0, %%zmm0\n\t"
#define Z_SHUFFLE_CHAIN(i) "vpshufd $0x1b, %%zmm0, %%zmm0\n\t"
#define Z_PERMUTE_CHAIN(i) "vpermt2ps %%zmm12, %%zmm13, %%zmm0\n\t"
#define Z_FORWARD_CHAIN(i) "vmovaps %%zmm0, (%1)\n\tvmovaps (%1), %%zmm0\n\t"
PI_LOOP(zmm_fma_chain, Z_INIT, PI_TWELVE(Z_FMA_CHAIN))
PI_LOOP(zmm_imul_chain, Z_INIT, PI_TWELVE(Z_IMUL_CHAIN))
PI_LOOP(zmm_fadd_chain, Z_INIT, PI_TWELVE(Z_FADD_CHAIN))
PI_LOOP(zmm_alu_chain, Z_INIT, PI_TWELVE(Z_ALU_CHAIN))
PI_LOOP(zmm_shuffle_chain, Z_INIT, PI_TWELVE(Z_SHUFFLE_CHAIN))
PI_LOOP(zmm_permute_chain, Z_INIT, PI_TWELVE(Z_PERMUTE_CHAIN))
PI_LOOP(zmm_forward_chain, Z_INIT, PI_TWELVE(Z_FORWARD_CHAIN))

// ymm: AVX2 with FMA.
#define Y_ZERO(i) "vpxor %%ymm" #i ", %%ymm" #i ", %%ymm" #i "\n\t"
#define Y_INIT PI_TWELVE(Y_ZERO) "vpxor %%ymm12, %%ymm12, %%ymm12\n\tvpxor %%ymm13, %%ymm13, %%ymm13\n\t"
#define Y_FMA(i) "vfmadd231ps %%ymm12, %%ymm13, %%ymm" #i "\n\t"
#define Y_IMUL(i) "vpmuludq %%ymm12, %%ymm" #i ", %%ymm" #i "\n\t"
#define Y_FADD(i) "vaddps %%ymm12, %%ymm" #i ", %%ymm" #i "\n\t"
#define Y_ALU(i) "vpaddd %%ymm12, %%ymm" #i ", %%ymm" #i "\n\t"
#define Y_SHUFFLE(i) "vpshufd $0x1b, %%ymm12, %%ymm" #i "\n\t"
#define Y_PERMUTE(i) "vpermps %%ymm12, %%ymm13, %%ymm" #i "\n\t"
#define Y_LOAD(i) "vmovaps " #i "*32(%1), %%ymm" #i "\n\t"
#define Y_STORE(i) "vmovaps %%ymm" #i ", " #i "*32(%1)\n\t"
PI_LOOP(ymm_fma, Y_INIT, PI_TWELVE(Y_FMA))
PI_LOOP(ymm_imul, Y_INIT, PI_TWELVE(Y_IMUL))
PI_LOOP(ymm_fadd, Y_INIT, PI_TWELVE(Y_FADD))
PI_LOOP(ymm_alu, Y_INIT, PI_TWELVE(Y_ALU))
PI_LOOP(ymm_shuffle, Y_INIT, PI_TWELVE(Y_SHUFFLE))
PI_LOOP(ymm_permute, Y_INIT, PI_TWELVE(Y_PERMUTE))
PI_LOOP(ymm_load, Y_INIT, PI_TWELVE(Y_LOAD))
PI_LOOP(ymm_store, Y_INIT, PI_TWELVE(Y_STORE))
#define Y_FMA_CHAIN(i) "vfmadd231ps %%ymm12, %%ymm13, %%ymm0\n\t"
#define Y_IMUL_CHAIN(i) "vpmuludq %%ymm12, %%ymm0, %%ymm0\n\t"
#define Y_FADD_CHAIN(i) "vaddps %%ymm12, %%ymm0, %%ymm0\n\t"
#define Y_ALU_CHAIN(i) "vpaddd %%ymm12, %%ymm0, %%ymm0\n\t"
#define Y_SHUFFLE_CHAIN(i) "vpshufd $0x1b, %%ymm0, %%ymm0\n\t"
#define Y_PERMUTE_CHAIN(i) "vpermps %%ymm0, %%ymm13, %%ymm0\n\t"
#define Y_FORWARD_CHAIN(i) "vmovaps %%ymm0, (%1)\n\tvmovaps (%1), %%ymm0\n\t"
PI_LOOP(ymm_fma_chain, Y_INIT, PI_TWELVE(Y_FMA_CHAIN))
PI_LOOP(ymm_imul_chain, Y_INIT, PI_TWELVE(Y_IMUL_CHAIN))
PI_LOOP(ymm_fadd_chain, Y_INIT, PI_TWELVE(Y_FADD_CHAIN))
PI_LOOP(ymm_alu_chain, Y_INIT, PI_TWELVE(Y_ALU_CHAIN))
PI_LOOP(ymm_shuffle_chain, Y_INIT, PI_TWELVE(Y_SHUFFLE_CHAIN))
PI_LOOP(ymm_permute_chain, Y_INIT, PI_TWELVE(Y_PERMUTE_CHAIN))
PI_LOOP(ymm_forward_chain, Y_INIT, PI_TWELVE(Y_FORWARD_CHAIN))

// xmm: SSE2, in its own encoding (no FMA: its multiply is mulps; no
// permute across lanes in 128 bits: shufps stands for it).
#define X_ZERO(i) "pxor %%xmm" #i ", %%xmm" #i "\n\t"
#define X_INIT PI_TWELVE(X_ZERO) "pxor %%xmm12, %%xmm12\n\tpxor %%xmm13, %%xmm13\n\t"
#define X_FMA(i) "mulps %%xmm12, %%xmm" #i "\n\t"
#define X_IMUL(i) "pmuludq %%xmm12, %%xmm" #i "\n\t"
#define X_FADD(i) "addps %%xmm12, %%xmm" #i "\n\t"
#define X_ALU(i) "paddd %%xmm12, %%xmm" #i "\n\t"
#define X_SHUFFLE(i) "pshufd $0x1b, %%xmm12, %%xmm" #i "\n\t"
#define X_PERMUTE(i) "shufps $0x1b, %%xmm12, %%xmm" #i "\n\t"
#define X_LOAD(i) "movaps " #i "*16(%1), %%xmm" #i "\n\t"
#define X_STORE(i) "movaps %%xmm" #i ", " #i "*16(%1)\n\t"
PI_LOOP(xmm_fma, X_INIT, PI_TWELVE(X_FMA))
PI_LOOP(xmm_imul, X_INIT, PI_TWELVE(X_IMUL))
PI_LOOP(xmm_fadd, X_INIT, PI_TWELVE(X_FADD))
PI_LOOP(xmm_alu, X_INIT, PI_TWELVE(X_ALU))
PI_LOOP(xmm_shuffle, X_INIT, PI_TWELVE(X_SHUFFLE))
PI_LOOP(xmm_permute, X_INIT, PI_TWELVE(X_PERMUTE))
PI_LOOP(xmm_load, X_INIT, PI_TWELVE(X_LOAD))
PI_LOOP(xmm_store, X_INIT, PI_TWELVE(X_STORE))
#define X_FMA_CHAIN(i) "mulps %%xmm12, %%xmm0\n\t"
#define X_IMUL_CHAIN(i) "pmuludq %%xmm12, %%xmm0\n\t"
#define X_FADD_CHAIN(i) "addps %%xmm12, %%xmm0\n\t"
#define X_ALU_CHAIN(i) "paddd %%xmm12, %%xmm0\n\t"
#define X_SHUFFLE_CHAIN(i) "pshufd $0x1b, %%xmm0, %%xmm0\n\t"
#define X_PERMUTE_CHAIN(i) "shufps $0x1b, %%xmm0, %%xmm0\n\t"
#define X_FORWARD_CHAIN(i) "movaps %%xmm0, (%1)\n\tmovaps (%1), %%xmm0\n\t"
PI_LOOP(xmm_fma_chain, X_INIT, PI_TWELVE(X_FMA_CHAIN))
PI_LOOP(xmm_imul_chain, X_INIT, PI_TWELVE(X_IMUL_CHAIN))
PI_LOOP(xmm_fadd_chain, X_INIT, PI_TWELVE(X_FADD_CHAIN))
PI_LOOP(xmm_alu_chain, X_INIT, PI_TWELVE(X_ALU_CHAIN))
PI_LOOP(xmm_shuffle_chain, X_INIT, PI_TWELVE(X_SHUFFLE_CHAIN))
PI_LOOP(xmm_permute_chain, X_INIT, PI_TWELVE(X_PERMUTE_CHAIN))
PI_LOOP(xmm_forward_chain, X_INIT, PI_TWELVE(X_FORWARD_CHAIN))

using micro_loop = void (*)(uint64_t, void *);

// A vector width: the sets that use it, its bits and its micro-loops in the
// order of tick_ops' kinds: twelve independent ops, and twelve dependent
// ones (for load, a store and a load of the same place; none for store).
struct width {
    const char *set;  // the path name of the set that uses it
    int bits;
    micro_loop loops[tick_ops::kinds];
    micro_loop chains[tick_ops::kinds];
};
const width widths[] = {
    {"avx512",
     512,
     {zmm_fma, zmm_imul, zmm_fadd, zmm_alu, zmm_shuffle, zmm_permute, zmm_load, zmm_store},
     {zmm_fma_chain, zmm_imul_chain, zmm_fadd_chain, zmm_alu_chain, zmm_shuffle_chain, zmm_permute_chain,
      zmm_forward_chain, nullptr}},
    {"avx2",
     256,
     {ymm_fma, ymm_imul, ymm_fadd, ymm_alu, ymm_shuffle, ymm_permute, ymm_load, ymm_store},
     {ymm_fma_chain, ymm_imul_chain, ymm_fadd_chain, ymm_alu_chain, ymm_shuffle_chain, ymm_permute_chain,
      ymm_forward_chain, nullptr}},
    {"sse2",
     128,
     {xmm_fma, xmm_imul, xmm_fadd, xmm_alu, xmm_shuffle, xmm_permute, xmm_load, xmm_store},
     {xmm_fma_chain, xmm_imul_chain, xmm_fadd_chain, xmm_alu_chain, xmm_shuffle_chain, xmm_permute_chain,
      xmm_forward_chain, nullptr}},
};

const width *width_of(const std::string &set)
{
    for (const width &w : widths)
        if (set == w.set)
            return &w;
    return nullptr;
}

// Cycles per second: twelve dependent adds take twelve cycles.
double measure_clock()
{
    const uint64_t n = 10000000;
    add_chain(n / 10);
    return 12.0 * double(n) / best_of(3, [&] { add_chain(n); });
}

// Ops per cycle of each kind at one width, and the cycles of each kind's
// latency.
struct pipes {
    tick_ops::counts rates{}, latency{};
};
pipes measure_pipes(const width &w, double hz)
{
    alignas(64) static unsigned char area[1024];
    const uint64_t n = 2000000;
    auto cycles = [&](micro_loop f) {
        f(n / 10, area);
        return best_of(5, [&] { f(n, area); }) * hz / (12.0 * double(n));
    };
    pipes p;
    for (int k = 0; k < tick_ops::kinds; k++) {
        p.rates[k] = 1 / cycles(w.loops[k]);
        if (w.chains[k] != nullptr)
            p.latency[k] = cycles(w.chains[k]);
    }
    return p;
}

// A small fast generator for the random valid states.
struct xorshift {
    uint64_t state = 0x9e3779b97f4a7c15u;
    uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<uint32_t>(state >> 32);
    }
};

// One kind of block of a path: its lanes, registers and cells per block,
// its first cell (where the array reaches past the range below), its last
// cell, and the least operations of its steady tick by class (multiply, add,
// shuffle, load, store), per vector and per tick.
struct block_range {
    std::string kind;  // "float", "double", "int32": the traits are named SET_KIND
    int32_t lanes, registers, block, first_cell, last_cell;
    std::array<double, 5> least_per_vector, least_per_tick;
};

// A tick_work::ops of any form as the five classes.
template <class Ops>
std::array<double, 5> classes_of(const Ops &o)
{
    return {double(o.multiply), double(o.add), double(o.shuffle), double(o.load), double(o.store)};
}

// A vector path of one form, as this program calls it.
struct vector_path {
    std::string form, set;
    std::function<void(int32_t *cell, int32_t len, int32_t steps, uint8_t *values)> batch;
    bool top_first;  // the form keeps cell i at index len-1-i
    std::vector<block_range> ranges;
};

template <class Row>
void add_form(std::vector<vector_path> &paths, const char *form, std::span<const Row> rows, int32_t entries,
              bool top_first)
{
    for (const Row &row : rows) {
        if (row.kernel == nullptr || !row.runs_here())
            continue;
        auto carry = std::make_shared<std::vector<float>>(static_cast<std::size_t>(entries));
        auto batch = row.batch;
        vector_path p{form, row.name,
                      [carry, batch](int32_t *cell, int32_t len, int32_t steps, uint8_t *values) {
                          batch(cell, len, steps, values, carry->data(), nullptr);
                      },
                      top_first,
                      {}};
        for (const auto &r : row.kernel->ranges) {
            using kind = decltype(r.kind);
            p.ranges.push_back({r.kind == kind::float_lanes ? "float" : r.kind == kind::int32_lanes ? "int32" : "double",
                                r.lanes, r.registers, r.block, r.first_cell, r.last_cell,
                                classes_of(r.least.per_vector), classes_of(r.least.per_tick)});
        }
        paths.push_back(std::move(p));
    }
}

// A random valid state of len cells in the form's order: cell i >= 1 in
// 0..2i, cell 0 in 0..9.
std::vector<int32_t> random_state(int32_t len, bool top_first)
{
    std::vector<int32_t> cell(static_cast<std::size_t>(len));
    xorshift random;
    for (int32_t i = 0; i < len; i++) {
        const uint32_t span = i == 0 ? 10u : 2u * static_cast<uint32_t>(i) + 1u;
        cell[static_cast<std::size_t>(top_first ? len - 1 - i : i)] =
            static_cast<int32_t>(static_cast<uint64_t>(random.next()) * span >> 32);
    }
    return cell;
}

// The least seconds of `runs` batches of `steps` steps over the len cells.
double time_batches(const vector_path &p, int32_t len, int32_t steps, int runs)
{
    std::vector<int32_t> cell = random_state(len, p.top_first);
    std::vector<uint8_t> values(static_cast<std::size_t>(steps));
    return best_of(runs, [&] { p.batch(cell.data(), len, steps, values.data()); });
}

// Nanoseconds per cell update of one kind of block of a path, and the cells
// it was timed over. Float blocks: the 30,000 digits' array, or the float
// range if that is shorter. The blocks above: the difference between an
// array that ends where the float blocks end and one with a whole number of
// upper blocks (about 160,000 cells) above it.
struct block_time {
    double ns;
    int32_t first, end;  // the cells timed: first..end-1
};
block_time time_block(const vector_path &p, std::size_t k, int32_t steps)
{
    const int runs = 5;
    const int32_t digits_30000 = 10 * 30000 / 3;
    if (k == 0) {
        const int32_t len = std::min(digits_30000, p.ranges[1].first_cell);
        return {time_batches(p, len, steps, runs) * 1e9 / (double(steps) * len), 0, len};
    }
    const int32_t low = p.ranges[1].first_cell;
    const int32_t block = p.ranges[k].block;
    const int32_t high = low + (160000 + block - 1) / block * block;
    const double t_low = time_batches(p, low, steps, runs);
    const double t_high = time_batches(p, high, steps, runs);
    return {(t_high - t_low) * 1e9 / (double(steps) * (high - low)), low, high};
}

// The steady tick of the block functions of the traits SET_KIND of a form:
// the ops of the chosen loop and the function it is in; false if none
// multiplies.
bool tick_of(const tick_ops::functions &code, const std::string &form, const std::string &traits,
             const tick_ops::counts &latency, tick_ops::counts &ops, double &chain, std::string &where)
{
    tick_ops::loop l{0, 0};
    std::string name;
    const std::vector<tick_ops::instruction> *instructions = nullptr;
    if (!tick_ops::steady_tick_of(code, form + "::(anonymous namespace)::" + traits + ">", l, name, instructions))
        return false;
    ops = tick_ops::count(*instructions, l);
    chain = tick_ops::chain_cycles(*instructions, l, latency);
    // "run_cell_skewed_block<avx512_float> 2fe2..31a9"
    std::string shown = name;
    const std::string scope = form + "::(anonymous namespace)::";
    for (std::size_t at; (at = shown.find(scope)) != std::string::npos;)
        shown.erase(at, scope.size());
    const std::size_t arguments = std::min(shown.find('('), shown.size());
    const std::size_t space = shown.rfind(' ', arguments);
    const std::size_t begin = space == std::string::npos ? 0 : space + 1;
    shown = std::string(shown, begin, arguments - begin);
    char text[64];
    std::snprintf(text, sizeof text, " %llx..%llx", static_cast<unsigned long long>((*instructions)[l.first].address),
                  static_cast<unsigned long long>((*instructions)[l.last].address));
    where = shown + text;
    return true;
}

struct options {
    bool records = false, bound = true, largest = true;
};

// The pipes of each vector width the paths use: measured, and printed as a
// table or as records.
std::map<std::string, pipes> pipes_table(const std::vector<vector_path> &paths, const options &o)
{
    std::map<std::string, pipes> core;
    if (!o.records) {
        std::printf("\npipes: ops per cycle of twelve independent ops of one kind, and the latency of one in a"
                    " chain (load: a store and a load of one place)\n  %-7s", "set");
        for (const char *k : tick_ops::kind_names)
            std::printf(" %7s", k);
        for (int k = 0; k + 1 < tick_ops::kinds; k++)
            std::printf(" %7s", (std::string(tick_ops::kind_names[k]) + "-lat").c_str());
    }
    for (const vector_path &p : paths) {
        const width *w = width_of(p.set);
        if (w == nullptr || core.count(p.set) != 0)
            continue;
        const pipes &q = core[p.set] = measure_pipes(*w, measure_clock());
        std::printf(o.records ? "pipes %s" : "\n  %-7s", p.set.c_str());
        for (double r : q.rates)
            std::printf(o.records ? " %.3f" : " %7.2f", r);
        for (int k = 0; k + 1 < tick_ops::kinds; k++)
            std::printf(o.records ? " %.3f" : " %7.2f", q.latency[k]);
        if (o.records)
            std::printf("\n");
        std::fflush(stdout);
    }
    return core;
}

// Each kind of block of each path: its cycles per update against the bound
// of its steady tick's operations and against the least its update needs,
// both on the pipes of core.
void bound_table(const std::vector<vector_path> &paths, std::map<std::string, pipes> &core, int32_t steps,
                 const options &o)
{
    const std::map<std::string, std::string> libraries = {
        {"buffer", PI_BOUND_BUFFER_LIBRARY}, {"stream", PI_BOUND_STREAM_LIBRARY}, {"text", PI_BOUND_TEXT_LIBRARY}};
    if (!o.records)
        std::printf("\n\nper form, set and kind of block (cells per block); ops of one steady tick per register:"
                    " mul (FMA, multiply), add (add, logic, compare), shuf (shuffle, permute, convert), ld, st;\n"
                    "the bound per tick of the pipes, of the chain from tick to tick, the larger and what sets it;"
                    " %% bd: bound / measured; least: the pipes' cycles for the fewest ops the update needs,"
                    " %% lst: least / measured\n"
                    "  %-6s %-6s %-6s %5s %7s %7s %6s %5s %5s %5s %5s %5s %6s %6s %-8s %7s %5s %7s %5s  %s\n",
                    "form", "set", "kind", "cells", "ns/upd", "cyc/upd", "cyc/tk", "mul", "add", "shuf", "ld", "st",
                    "pipes", "chain", "limit", "bd/upd", "% bd", "lst/upd", "% lst", "steady tick");
    std::map<std::string, tick_ops::functions> code;
    for (const vector_path &p : paths) {
        const width *w = width_of(p.set);
        if (w == nullptr)
            continue;
        if (code.count(p.form) == 0)
            code[p.form] = tick_ops::disassemble(PI_BOUND_OBJDUMP, libraries.at(p.form));
        for (std::size_t k = 0; k < p.ranges.size(); k++) {
            const block_range &r = p.ranges[k];
            // The clock of this row: measured before and after it.
            const double hz_before = measure_clock();
            const block_time t = time_block(p, k, steps);
            const double row_hz = (hz_before + measure_clock()) / 2;
            const double cycles = t.ns * row_hz / 1e9;
            const int registers = r.registers;
            std::array<double, 5> least{};
            for (int c = 0; c < 5; c++)
                least[c] = registers * r.least_per_vector[c] + r.least_per_tick[c];
            tick_ops::counts ops{};
            std::string where = "no loop found";
            double chain = 0;
            const bool found =
                tick_of(code[p.form], p.form, p.set + "_" + r.kind, core[p.set].latency, ops, chain, where);
            const tick_ops::bound b = tick_ops::bound_of(ops, core[p.set].rates);
            const double bound = std::max(b.cycles, chain);
            const double least_cycles =
                tick_ops::bound_of(tick_ops::least_ops(r.kind == "int32", least), core[p.set].rates).cycles;
            if (o.records) {
                std::printf("bound %s %s %s %d %d %d %d %.5f %.4f", p.form.c_str(), p.set.c_str(), r.kind.c_str(),
                            r.block, registers, t.first, t.end, t.ns, row_hz / 1e9);
                for (double v : ops)
                    std::printf(" %g", found ? v : -1.0);
                std::printf(" %.2f", found ? chain : -1.0);
                for (double v : least)
                    std::printf(" %g", v);
                std::printf("\n");
            } else {
                auto per = [&](double v) { return v / registers; };
                std::printf("  %-6s %-6s %-6s %5d %7.4f %7.4f %6.1f", p.form.c_str(), p.set.c_str(), r.kind.c_str(),
                            r.block, t.ns, cycles, cycles * r.block);
                if (found)
                    std::printf(" %5.2f %5.2f %5.2f %5.2f %5.2f %6.1f %6.1f %-8s %7.4f %4.0f%%",
                                per(ops[tick_ops::fma] + ops[tick_ops::imul]),
                                per(ops[tick_ops::fadd] + ops[tick_ops::alu]),
                                per(ops[tick_ops::shuffle] + ops[tick_ops::permute]), per(ops[tick_ops::load]),
                                per(ops[tick_ops::store]), b.cycles, chain, chain > b.cycles ? "chain" : b.group,
                                bound / r.block, 100 * bound / r.block / cycles);
                else
                    std::printf(" %5s %5s %5s %5s %5s %6s %6s %-8s %7s %5s", "", "", "", "", "", "", "", "", "", "");
                std::printf(" %7.4f %4.0f%%  %s\n", least_cycles / r.block, 100 * least_cycles / r.block / cycles,
                            where.c_str());
            }
            std::fflush(stdout);
        }
    }
}

// Every vector path, widest first in each form, over the arrays of
// 1,000,000 digits and of the largest count: the widest path (the one the
// programs choose) in batches of `steps`, best of 2; the others in one batch
// of 4,096 steps each, at both sizes.
void largest_table(const std::vector<vector_path> &paths, int32_t steps, const options &o)
{
    const int32_t million = 10 * 1000000 / 3;
    const int32_t largest = 10 * buffer::max_digit_count / 3;
    if (!o.records)
        std::printf("\nthe largest count: ns per cell update over the array of 1,000,000 digits (%d cells) and of"
                    " %d digits (%d cells)\n  %-6s %-6s %6s %8s %8s %6s\n",
                    million, buffer::max_digit_count, largest, "form", "set", "steps", "1e6", "largest", "ratio");
    std::string form_before;
    for (const vector_path &p : paths) {
        const bool widest = p.form != form_before;
        form_before = p.form;
        const int32_t batch = widest ? steps : 4096;
        const int runs = widest ? 2 : 1;
        const double small = time_batches(p, million, batch, runs + 1) * 1e9 / (double(batch) * million);
        const double big = time_batches(p, largest, batch, runs) * 1e9 / (double(batch) * largest);
        if (o.records)
            std::printf("largest %s %s %d %d %d %.5f %.5f\n", p.form.c_str(), p.set.c_str(), batch, million, largest,
                        small, big);
        else
            std::printf("  %-6s %-6s %6d %8.4f %8.4f %6.3f\n", p.form.c_str(), p.set.c_str(), batch, small, big,
                        big / small);
        std::fflush(stdout);
    }
}

int run(const options &o)
{
    std::vector<vector_path> paths;
    add_form(paths, "buffer", buffer::sweep_paths(), buffer::batch_carry_entries, false);
    add_form(paths, "stream", stream::sweep_paths(), stream::batch_carry_entries, true);
    add_form(paths, "text", text::sweep_paths(), text::batch_carry_entries, false);
    const int32_t steps = buffer::max_batch_steps;
    static_assert(buffer::max_batch_steps == stream::max_batch_steps && buffer::max_batch_steps == text::max_batch_steps);

    // Half a second of work first, so that the core has reached its clock.
    for (const double t0 = seconds_now(); seconds_now() - t0 < 0.5;)
        add_chain(1000000);
    const double hz = measure_clock();
    if (o.records)
        std::printf("clock %.4f\n", hz / 1e9);
    else
        std::printf("clock: %.3f GHz (a chain of dependent scalar adds)\n", hz / 1e9);

    if (o.bound) {
        std::map<std::string, pipes> core = pipes_table(paths, o);
        bound_table(paths, core, steps, o);
    }
    if (o.largest)
        largest_table(paths, steps, o);
    if (o.records)
        std::printf("clock %.4f\n", measure_clock() / 1e9);
    else
        std::printf("\nclock at the end: %.3f GHz\n", measure_clock() / 1e9);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    options o;
    for (int a = 1; a < argc; a++) {
        const std::string arg = argv[a];
        if (arg == "--records")
            o.records = true;
        else if (arg == "--no-largest")
            o.largest = false;
        else if (arg == "--largest-only")
            o.bound = false;
        else {
            std::fprintf(stderr, "usage: bound [--records] [--no-largest] [--largest-only]\n");
            return 2;
        }
    }
    return run(o);
}
