// How bench/bound reads a steady tick from a disassembly: each instruction's
// kinds, the loop it takes for the steady tick, and the bound of the pipe
// model.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "bench/tick_ops.h"

namespace {

using tick_ops::counts;

// One instruction as objdump -d --no-show-raw-insn writes it, alone in a
// function.
tick_ops::instruction one(const std::string &text)
{
    // The line is dressed up with a function header, an address and a tab, so a lone instruction
    // goes through the same parser as a whole disassembly.
    const tick_ops::functions f = tick_ops::parse_disassembly("0000000000000000 <f()>:\n    10:\t" + text + "\n");
    // Both lookups use at, which throws when the header or the instruction was not parsed, so the
    // case fails instead of classifying an empty instruction. The result is returned by value
    // because f dies here.
    return f.at("f()").at(0);
}

// One instruction and the count expected of it in each kind. The text is in AT&T order, sources
// first and destination last, so the place of a memory operand tells a load from a store:
// 0x8c0(%rsp),%zmm1 loads, %zmm3,0x40(%rdi) stores.
struct kinds_case {
    const char *text;
    // Filled by position, so the order must stay that of the kind indices in tick_ops: {1, 0, 0,
    // 0, 0, 0, 1, 0} is one FMA and one load.
    counts want;  // fma, imul, fadd, alu, shuffle, permute, load, store
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// kinds_case. Without it a failure would show the struct as raw bytes.
void PrintTo(const kinds_case &c, std::ostream *out)
{
    *out << c.text;
}

class BenchTickOpsKinds : public testing::TestWithParam<kinds_case> {};

TEST_P(BenchTickOpsKinds, CountsEachKind)
{
    const counts got = tick_ops::classify(one(GetParam().text));
    // The zeros are compared as well, so an instruction counted under a second kind by mistake
    // fails too. EXPECT keeps the loop going, and one run shows each kind that is off.
    for (int k = 0; k < tick_ops::kinds; k++)
        EXPECT_EQ(got[k], GetParam().want[k]) << GetParam().text << ": " << tick_ops::kind_names[k];
}

// Several cases come in pairs where one mnemonic changes kind with its operands: vbroadcastss from
// a register is a shuffle but from memory only a load, and vmovaps between registers counts
// nothing until a mask makes it an integer operation. A read-modify-write such as addl to memory
// is a load and a store, while cmp with memory only loads. No name generator is given, so tests
// are named by index and a case inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Instructions, BenchTickOpsKinds,
    testing::Values(
        // FMA with a constant reloaded from the frame: an FMA and a load.
        kinds_case{"vfmadd132ps 0xa00(%rsp),%zmm30,%zmm1", {1, 0, 0, 0, 0, 0, 1, 0}},
        kinds_case{"vfmadd231ps %zmm11,%zmm20,%zmm7", {1, 0, 0, 0, 0, 0, 0, 0}},
        kinds_case{"vfnmadd231pd %ymm1,%ymm2,%ymm3", {1, 0, 0, 0, 0, 0, 0, 0}},
        kinds_case{"mulps  %xmm1,%xmm0", {1, 0, 0, 0, 0, 0, 0, 0}},
        kinds_case{"vpmuludq %zmm1,%zmm2,%zmm3{%k1}{z}", {0, 1, 0, 0, 0, 0, 0, 0}},
        kinds_case{"pmuludq 0x20(%rsp),%xmm4", {0, 1, 0, 0, 0, 0, 1, 0}},
        kinds_case{"vaddps %zmm10,%zmm0,%zmm0", {0, 0, 1, 0, 0, 0, 0, 0}},
        // The carry's load, converted by an add of 0.
        kinds_case{"vaddss 0x1fc(%rax),%xmm14,%xmm30", {0, 0, 1, 0, 0, 0, 1, 0}},
        kinds_case{"addps  0x10(%rsp),%xmm2", {0, 0, 1, 0, 0, 0, 1, 0}},
        kinds_case{"vcmpltps %zmm1,%zmm2,%k1", {0, 0, 1, 0, 0, 0, 0, 0}},
        kinds_case{"vpcmpgtd %zmm1,%zmm2,%k1", {0, 0, 0, 1, 0, 0, 0, 0}},
        kinds_case{"vpsrlvd 0x80(%rsp),%zmm4,%zmm4", {0, 0, 0, 1, 0, 0, 1, 0}},
        kinds_case{"vpblendmd %zmm1,%zmm2,%zmm3{%k2}", {0, 0, 0, 1, 0, 0, 0, 0}},
        kinds_case{"vpternlogd $0xca,%zmm1,%zmm2,%zmm3", {0, 0, 0, 1, 0, 0, 0, 0}},
        // A masked move merges: a blend.
        kinds_case{"vmovaps %zmm1,%zmm2{%k1}", {0, 0, 0, 1, 0, 0, 0, 0}},
        kinds_case{"vbroadcastss %xmm30,%zmm30", {0, 0, 0, 0, 1, 0, 0, 0}},
        kinds_case{"vpshufd $0xf5,%zmm1,%zmm2{%k1}", {0, 0, 0, 0, 1, 0, 0, 0}},
        kinds_case{"vcvtsi2ssl (%rax),%xmm0,%xmm0", {0, 0, 0, 0, 1, 0, 1, 0}},
        kinds_case{"vcvttss2si %xmm0,%eax", {0, 0, 0, 0, 1, 0, 0, 0}},
        kinds_case{"vpermilps $0x1b,%ymm1,%ymm2", {0, 0, 0, 0, 1, 0, 0, 0}},
        kinds_case{"vpermt2ps %zmm30,%zmm31,%zmm0", {0, 0, 0, 0, 0, 1, 0, 0}},
        kinds_case{"valignd $0x1,%zmm1,%zmm2,%zmm3", {0, 0, 0, 0, 0, 1, 0, 0}},
        kinds_case{"vextracti32x4 $0x1,%zmm0,%xmm1", {0, 0, 0, 0, 0, 1, 0, 0}},
        // Loads, stores and moves: no vector op.
        kinds_case{"vbroadcastss 0x10(%rax),%zmm1", {0, 0, 0, 0, 0, 0, 1, 0}},
        kinds_case{"vmovaps 0x8c0(%rsp),%zmm1", {0, 0, 0, 0, 0, 0, 1, 0}},
        kinds_case{"vmovdqa32 %zmm3,0x40(%rdi)", {0, 0, 0, 0, 0, 0, 0, 1}},
        kinds_case{"vmovss %xmm0,-0x4(%rax)", {0, 0, 0, 0, 0, 0, 0, 1}},
        kinds_case{"vmovaps %zmm1,%zmm21", {0, 0, 0, 0, 0, 0, 0, 0}},
        kinds_case{"vmovdqa64 %zmm2,%zmm0", {0, 0, 0, 0, 0, 0, 0, 0}},
        kinds_case{"vmovd  %xmm0,%eax", {0, 0, 0, 0, 1, 0, 0, 0}},
        kinds_case{"vmovd  0x4(%rax),%xmm0", {0, 0, 0, 0, 0, 0, 1, 0}},
        kinds_case{"mov    %eax,(%rdx,%rcx,4)", {0, 0, 0, 0, 0, 0, 0, 1}},
        kinds_case{"mov    0x8(%rsp),%eax", {0, 0, 0, 0, 0, 0, 1, 0}},
        kinds_case{"addl   $0x1,(%rax)", {0, 0, 0, 0, 0, 0, 1, 1}},
        kinds_case{"cmp    0x8(%rsp),%eax", {0, 0, 0, 0, 0, 0, 1, 0}},
        // Scalar work and address arithmetic: not counted.
        kinds_case{"lea    0x4(%rax,%rbx,4),%rdx", {0, 0, 0, 0, 0, 0, 0, 0}},
        kinds_case{"add    $0x4,%rax", {0, 0, 0, 0, 0, 0, 0, 0}},
        kinds_case{"nopw   0x0(%rax,%rax,1)", {0, 0, 0, 0, 0, 0, 0, 0}},
        kinds_case{"jne    2fe2 <f()+0x2fe2>", {0, 0, 0, 0, 0, 0, 0, 0}}));

TEST(BenchTickOpsParse, ReadsFunctionsJumpsAndPrefixes)
{
    // The function's name itself holds angle brackets, parentheses, a comma and a space, so it has
    // to be read whole up to the closing bracket and colon. The archive banner, the section line
    // and the blank lines must produce no instruction.
    const tick_ops::functions f = tick_ops::parse_disassembly(
        "lib.a(sweep_avx512.cpp.o):     file format elf64-x86-64\n"
        "\n"
        "Disassembly of section .text:\n"
        "\n"
        "0000000000000550 <void buffer::(anonymous namespace)::run<buffer::(anonymous namespace)::avx512_int32>(int*, "
        "int)>:\n"
        "     550:\tpush   %rbp\n"
        "     551:\tnotrack jmp *%rax\n"
        "     553:\tjne    550 <void buffer::(anonymous namespace)::run<buffer::(anonymous namespace)::avx512_int32>(int*, "
        "int)+0x0>\n"
        "     555:\tlock addl $0x1,(%rax)\n"
        "     559:\tvfmadd231ps %zmm1,%zmm2,%zmm3\t# a comment\n");
    // The key is the name without its outer brackets and colon; the template's own brackets stay.
    const auto &code =
        f.at("void buffer::(anonymous namespace)::run<buffer::(anonymous namespace)::avx512_int32>(int*, int)");
    // Fatal on a wrong size, since the checks below index up to code[4].
    ASSERT_EQ(code.size(), 5u);
    // Addresses are hexadecimal in the dump though they carry no 0x.
    EXPECT_EQ(code[0].address, 0x550u);
    EXPECT_FALSE(code[1].jump) << "an indirect jump has no target to loop to";
    // The notrack prefix is dropped, so the mnemonic is the jump itself; the lock before addl goes
    // the same way.
    EXPECT_EQ(code[1].mnemonic, "jmp");
    EXPECT_TRUE(code[2].jump);
    // The target is the bare hexadecimal number before the bracketed symbol.
    EXPECT_EQ(code[2].target, 0x550u);
    EXPECT_EQ(code[3].mnemonic, "addl");
    EXPECT_EQ(code[3].operands, (std::vector<std::string>{"$0x1", "(%rax)"}));
    // The text after the # must not stick to the last operand.
    EXPECT_EQ(code[4].operands, (std::vector<std::string>{"%zmm1", "%zmm2", "%zmm3"}));
}

// A block function's shape: the constants' loop (no multiply), then per
// block the start ramp, the steady tick and the end ramp, the ramps masking
// and blending, all within the loop over the ticks' phases.
const char *const block_function = "0000000000000000 <f()>:\n"
                                   "   0:\tvdivps %zmm1,%zmm2,%zmm3\n"
                                   "   6:\tadd    $0x1,%rax\n"
                                   "   a:\tjne    0 <f()>\n"
                                   // start ramp: 10..22
                                   "  10:\tvfmadd231ps %zmm1,%zmm2,%zmm3\n"
                                   "  16:\tvfmadd231ps %zmm4,%zmm5,%zmm6\n"
                                   "  1c:\tvcmpltps %zmm7,%zmm8,%k1\n"
                                   "  1e:\tvblendmps %zmm3,%zmm9,%zmm9{%k1}\n"
                                   "  20:\tcmp    %rax,%rcx\n"
                                   "  22:\tjne    10 <f()+0x10>\n"
                                   // steady: 30..3c
                                   "  30:\tvfmadd231ps %zmm1,%zmm2,%zmm3\n"
                                   "  36:\tvfmadd231ps 0x40(%rsp),%zmm5,%zmm6\n"
                                   "  3a:\tcmp    %rax,%rcx\n"
                                   "  3c:\tjne    30 <f()+0x30>\n"
                                   // end ramp: 40..52
                                   "  40:\tvfmadd231ps %zmm1,%zmm2,%zmm3\n"
                                   "  46:\tvfmadd231ps %zmm4,%zmm5,%zmm6\n"
                                   "  4c:\tvpcmpgtd %zmm7,%zmm8,%k1\n"
                                   "  4e:\tvmovaps %zmm3,%zmm9{%k1}\n"
                                   "  50:\tcmp    %rax,%rcx\n"
                                   "  52:\tjne    40 <f()+0x40>\n"
                                   // the phases' loop holds all three
                                   "  54:\tdec    %rdx\n"
                                   "  56:\tjne    10 <f()+0x10>\n";

// Five loops' worth of choice in one function: the constants' loop has no multiply, and the
// phases' loop has six but encloses the others. Both ramps and the steady tick have two each, so
// length decides: four instructions against six in either ramp.
TEST(BenchTickOpsSteady, TakesTheShortestInnerLoopOfTheMostMultiplies)
{
    const auto f = tick_ops::parse_disassembly(block_function);
    const auto &code = f.at("f()");
    // Filled in by steady_tick with indices into code, not addresses; the last one is the back
    // jump and belongs to the loop.
    tick_ops::loop l{0, 0};
    ASSERT_TRUE(tick_ops::steady_tick(code, l));
    EXPECT_EQ(code[l.first].address, 0x30u);
    EXPECT_EQ(code[l.last].address, 0x3cu);
    const counts c = tick_ops::count(code, l);
    EXPECT_EQ(c[tick_ops::fma], 2);
    // The load is the memory operand of the second FMA. The cmp between registers and the jump add
    // to no kind.
    EXPECT_EQ(c[tick_ops::load], 1);
    // Either ramp would give 2 here, one for its compare and one for its blend or masked move, so
    // this also catches a ramp taken for the steady tick.
    EXPECT_EQ(c[tick_ops::alu] + c[tick_ops::fadd], 0) << "the steady tick neither masks nor compares";
}

TEST(BenchTickOpsSteady, NoMultiplyingLoopIsNoTick)
{
    // The only loop, 0 to 6, holds just an integer add, and the FMA at 8 comes after its back
    // jump. The search has to report failure rather than settle for a loop without a multiply.
    const auto f = tick_ops::parse_disassembly("0000000000000000 <g()>:\n"
                                               "   0:\tvpaddd %zmm1,%zmm2,%zmm3\n"
                                               "   6:\tjne    0 <g()>\n"
                                               "   8:\tvfmadd231ps %zmm1,%zmm2,%zmm3\n"
                                               "   e:\tret\n");
    tick_ops::loop l{0, 0};
    EXPECT_FALSE(tick_ops::steady_tick(f.at("g()"), l));
}

struct chain_case {
    const char *what;
    // The first instruction must sit at address 10, where the added jump goes, and the rest must
    // stay below fe, the address of that jump.
    const char *loop;  // the loop's body, from address 10 on; the back jump is added
    // Cycles by which the longest dependency carried from one iteration to the next grows per
    // iteration; 0 when nothing is carried.
    double cycles;
};

void PrintTo(const chain_case &c, std::ostream *out)
{
    *out << c.what;
}

class BenchTickOpsChain : public testing::TestWithParam<chain_case> {};

// Latencies: FMA 4, integer multiply 3, floating add 2, integer add 1,
// shuffle 2, permute 3, a store and a load of one place 11.
const counts core_latency = {4, 3, 2, 1, 2, 3, 11, 0};

TEST_P(BenchTickOpsChain, GrowthPerIteration)
{
    const std::string text = std::string("0000000000000000 <f()>:\n") + GetParam().loop + "  fe:\tjne    10 <f()+0x10>\n";
    const auto f = tick_ops::parse_disassembly(text);
    const auto &code = f.at("f()");
    // The whole body is passed as the loop, back jump included, without asking steady_tick:
    // several bodies have no multiply, and it would refuse them.
    const tick_ops::loop whole{0, code.size() - 1};
    EXPECT_NEAR(tick_ops::chain_cycles(code, whole, core_latency), GetParam().cycles, 1e-9) << GetParam().what;
}

// The expected cycles are sums of core_latency along the carried path. An add then an FMA is 2 + 4
// = 6, with %zmm2 and %ymm2 counted as one register; a spill is 11 for the round trip plus 2 for
// the add, 13. The zeroing idiom cuts the path, leaving 0. With the moving pointer only the add to
// %rax is carried, which costs 1 here although classify counts such scalar work in no kind.
INSTANTIATE_TEST_SUITE_P(
    Loops, BenchTickOpsChain,
    testing::Values(
        chain_case{"an FMA into its own accumulator", "  10:\tvfmadd231ps %zmm1,%zmm2,%zmm3\n", 4},
        chain_case{"a value used but not carried adds nothing",
                   "  10:\tvfmadd231ps %zmm1,%zmm2,%zmm3\n  16:\tvaddps %zmm3,%zmm4,%zmm5\n"
                   "  1c:\tvmovaps %zmm5,%zmm6\n",
                   4},
        chain_case{"an add, then an FMA back into its source",
                   "  10:\tvaddps %zmm0,%zmm1,%zmm2\n  16:\tvfmadd231ps %ymm2,%ymm3,%ymm0\n", 6},
        chain_case{"a register move takes no time",
                   "  10:\tvpaddd %zmm0,%zmm1,%zmm2\n  16:\tvmovdqa64 %zmm2,%zmm0\n", 1},
        chain_case{"a value spilled and reloaded: the round trip",
                   "  10:\tvmovaps 0x40(%rsp),%zmm0\n  18:\tvaddps %zmm1,%zmm0,%zmm0\n"
                   "  1e:\tvmovaps %zmm0,0x40(%rsp)\n",
                   13},
        chain_case{"a zeroing idiom depends on nothing",
                   "  10:\tvpxord %zmm0,%zmm0,%zmm0\n  16:\tvaddps %zmm1,%zmm0,%zmm0\n", 0},
        chain_case{"merge masking reads the destination",
                   "  10:\tvpshufd $0x1b,%zmm1,%zmm0{%k1}\n  17:\tvpaddd %zmm0,%zmm2,%zmm1\n", 3},
        chain_case{"zero masking does not",
                   "  10:\tvpshufd $0x1b,%zmm1,%zmm0{%k1}{z}\n  17:\tvpaddd %zmm0,%zmm2,%zmm1\n", 3},
        chain_case{"the loads of a moving pointer are no chain; its counter is",
                   "  10:\tvmovaps 0x40(%rax),%zmm0\n  17:\tvaddps %zmm1,%zmm0,%zmm0\n"
                   "  1d:\tvmovaps %zmm0,-0x40(%rax)\n  24:\tadd    $0x40,%rax\n  28:\tcmp    %rax,%rcx\n",
                   1}));

struct bound_case {
    const char *what;
    counts ops;  // fma, imul, fadd, alu, shuffle, permute, load, store
    double cycles;
    // Name of the pipe group that sets the bound, spelled as bound_of returns it.
    const char *group;
};

void PrintTo(const bound_case &c, std::ostream *out)
{
    *out << c.what;
}

class BenchTickOpsBound : public testing::TestWithParam<bound_case> {};

// The pipes of a core of two FMA, two floating add, four integer (the whole
// vector unit), four shuffle and two permute pipes, two loads and one store
// per cycle.
const counts core_rates = {2, 2, 2, 4, 4, 2, 2, 1};

TEST_P(BenchTickOpsBound, MostLoadedGroup)
{
    const tick_ops::bound b = tick_ops::bound_of(GetParam().ops, core_rates);
    EXPECT_DOUBLE_EQ(b.cycles, GetParam().cycles) << GetParam().what;
    // Compares the text; EXPECT_EQ on two C strings would compare pointers.
    EXPECT_STREQ(b.group, GetParam().group) << GetParam().what;
}

// Each kind's operations are divided by its rate, kinds sharing pipes are added up, and the
// largest group wins. Four shuffles and six permutes take 4/4 + 6/2 = 4 cycles. In the int32 tick
// the 20 + 61 + 25 = 106 vector operations on four pipes take 26.5, more than the 42 loads at two
// a cycle, 21, or the 20 multiplies, 10. The first two cases differ only in loads: 24 take 12
// cycles, below the 16 of the FMAs, and 40 take 20, above it.
INSTANTIATE_TEST_SUITE_P(
    Groups, BenchTickOpsBound,
    testing::Values(
        bound_case{"a float tick: the FMAs", {32, 0, 8, 0, 2, 1, 24, 1}, 16, "multiply"},
        bound_case{"constants reloaded: the loads", {32, 0, 8, 0, 2, 1, 40, 1}, 20, "load"},
        bound_case{"FMA and integer multiply share the multiply pipes", {6, 6, 0, 0, 0, 0, 0, 0}, 6, "multiply"},
        bound_case{"an int32 tick: every vector op on the whole unit", {0, 20, 0, 61, 25, 0, 42, 1}, 26.5, "vector"},
        bound_case{"shuffles and permutes share the shuffle pipes", {0, 0, 0, 0, 4, 6, 0, 0}, 4, "shuffle"},
        bound_case{"floating adds on their own pipes", {2, 0, 10, 0, 0, 0, 0, 0}, 5, "fp add"},
        bound_case{"stores at one a cycle", {0, 0, 0, 0, 0, 0, 2, 3}, 3, "store"}));

}  // namespace
