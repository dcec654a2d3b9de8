// The compiled steady tick of every kind of block of every form's x86 sets
// against the least its update needs: of no class does it issue more than
// least + allowance (the kernels' path tables give both), so an operation
// added to an update, one more per register, cannot come back unseen.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "bench/tick_ops.h"
#include "buffer/sweep_paths.h"
#include "stream/sweep_paths.h"
#include "text/sweep_paths.h"

namespace {

// One kind of block of one form's set: the least and the allowance per
// class (multiply, add, shuffle, load, store), per vector and per tick.
struct kind_case {
    std::string form, set, kind;
    int registers;
    std::array<int, 5> least_vector, least_tick, allowance_vector, allowance_tick;
};

void PrintTo(const kind_case &c, std::ostream *out)
{
    *out << c.form << ' ' << c.set << ' ' << c.kind;
}

template <class Ops>
std::array<int, 5> classes_of(const Ops &o)
{
    return {o.multiply, o.add, o.shuffle, o.load, o.store};
}

template <class Row>
void add_form(std::vector<kind_case> &cases, const char *form, std::span<const Row> rows)
{
    for (const Row &row : rows) {
        const std::string set = row.name;
        if (row.kernel == nullptr || (set != "avx512" && set != "avx2" && set != "sse2"))
            continue;
        for (const auto &r : row.kernel->ranges) {
            using kind = decltype(r.kind);
            const std::string name =
                r.kind == kind::float_lanes ? "float" : r.kind == kind::int32_lanes ? "int32" : "double";
            cases.push_back({form, set, name, r.registers, classes_of(r.least.per_vector),
                             classes_of(r.least.per_tick), classes_of(r.allowance.per_vector),
                             classes_of(r.allowance.per_tick)});
        }
    }
}

std::vector<kind_case> kind_cases()
{
    std::vector<kind_case> cases;
    add_form(cases, "buffer", buffer::sweep_paths());
    add_form(cases, "stream", stream::sweep_paths());
    add_form(cases, "text", text::sweep_paths());
    return cases;
}

const tick_ops::functions &library_code(const std::string &form)
{
    static std::map<std::string, tick_ops::functions> code;
    static const std::map<std::string, std::string> libraries = {
        {"buffer", PI_TICK_BUFFER_LIBRARY}, {"stream", PI_TICK_STREAM_LIBRARY}, {"text", PI_TICK_TEXT_LIBRARY}};
    if (code.count(form) == 0)
        code[form] = tick_ops::disassemble(PI_TICK_OBJDUMP, libraries.at(form));
    return code[form];
}

class BenchTickLeast : public testing::TestWithParam<kind_case> {};

TEST_P(BenchTickLeast, IssuesNoMoreThanTheLeastAndItsAllowance)
{
    const kind_case &c = GetParam();
    const tick_ops::functions &code = library_code(c.form);
    ASSERT_FALSE(code.empty()) << "no disassembly of the " << c.form << " library";
    tick_ops::loop l{0, 0};
    std::string name;
    const std::vector<tick_ops::instruction> *instructions = nullptr;
    ASSERT_TRUE(tick_ops::steady_tick_of(code, c.form + "::(anonymous namespace)::" + c.set + "_" + c.kind + ">", l,
                                         name, instructions))
        << "no steady tick of " << c.set << "_" << c.kind;
    const tick_ops::counts ops = tick_ops::count(*instructions, l);
    const std::array<double, 5> issued = {ops[tick_ops::fma] + ops[tick_ops::imul],
                                          ops[tick_ops::fadd] + ops[tick_ops::alu],
                                          ops[tick_ops::shuffle] + ops[tick_ops::permute], ops[tick_ops::load],
                                          ops[tick_ops::store]};
    const char *const classes[] = {"multiply", "add", "shuffle", "load", "store"};
    for (int k = 0; k < 5; k++) {
        const int least = c.registers * c.least_vector[k] + c.least_tick[k];
        const int most = least + c.registers * c.allowance_vector[k] + c.allowance_tick[k];
        EXPECT_LE(issued[k], most) << classes[k] << ": the steady tick of " << name << " ("
                                   << c.registers << " registers) issues " << issued[k] << ", the least is "
                                   << least << " and its allowance " << most - least;
        // Room for one more per register would let an operation added to
        // the update pass unseen: the allowance is stale.
        EXPECT_LT(most - issued[k], c.registers)
            << classes[k] << ": the steady tick of " << name << " issues " << issued[k] << ", "
            << most - issued[k] << " below the least and its allowance, room for one more per register";
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, BenchTickLeast, testing::ValuesIn(kind_cases()),
                         [](const testing::TestParamInfo<kind_case> &info) {
                             return info.param.form + "_" + info.param.set + "_" + info.param.kind;
                         });
// A build with no x86 vector set has no tick to hold.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(BenchTickLeast);

}  // namespace
