// The NEON block functions that bench/mca reads the steady ticks of: one
// form's own per-set source (PI_FORM_SOURCE, "buffer/sweep_neon.cpp" ...,
// namespace PI_FORM), its float and int32 blocks at other register counts,
// and the double blocks its int32 blocks replaced, each at those counts. Only
// compiled (never linked), with the flags of the form's own object, and
// disassembled: bench/mca gives it the command line of that object.
#include PI_FORM_SOURCE

namespace PI_FORM {
namespace {

// The traits of base with count block registers.
template <class base, int count>
struct with_registers : base {
    static constexpr int registers = count;
};

// Two double lanes (the blocks above the float range before the int32
// blocks), with the rule of double_rule.
template <quotient_rule double_rule>
struct neon_double {
    using elem = double;
    using vec = float64x2_t;
    using ivec = int64_t __attribute__((vector_size(16)));
    static constexpr int lanes = 2, registers = 8;
    static constexpr quotient_rule rule = double_rule;
    static vec mul_add(vec a, vec b, vec c) { return vfmaq_f64(c, a, b); }
    static vec floor(vec a) { return vrndmq_f64(a); }
};

template <class... traits>
struct block_list {
    static constexpr void (*functions[])(int32_t *, int32_t, int32_t, int32_t, float *, void *) = {
        run_cell_skewed_block<traits>...};
};

// Every kind at every count of PI_REGISTERS (a list of numbers).
template <int... count>
struct studied {
    using blocks = block_list<with_registers<neon_float, count>..., with_registers<neon_int32, count>...,
                              with_registers<neon_double<quotient_rule::nearest_fused>, count>...,
                              with_registers<neon_double<quotient_rule::floor_half>, count>...>;
};

}  // namespace

// Taken, so that every function is compiled.
extern const void *const neon_tick_functions = studied<PI_REGISTERS>::blocks::functions;

// The least work of the float and of the int32 blocks' ticks (the kernel's
// least_work: multiply, add, shuffle, load, store per vector, then per
// tick), in a section of its own from which bench/mca reads the bytes.
#define PI_LEAST_OPS(o) o.multiply, o.add, o.shuffle, o.load, o.store
extern const int8_t neon_least_work[20] __attribute__((section(".pi_least"), used)) = {
    PI_LEAST_OPS(neon_kernel.ranges[0].least.per_vector), PI_LEAST_OPS(neon_kernel.ranges[0].least.per_tick),
    PI_LEAST_OPS(neon_kernel.ranges[1].least.per_vector), PI_LEAST_OPS(neon_kernel.ranges[1].least.per_tick)};
#undef PI_LEAST_OPS

}  // namespace PI_FORM
