// Under a small stack limit every program gives the result it gives without
// one: the programs keep every buffer of kilobytes (the remainder array, the
// batches' carry buffer and step values) on the heap, so the stack holds
// only small frames (a 64-bit build refuses a vector block's frame above 2 KB).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "programs.h"
#include "scratch_folder.h"

// The sanitizers' run-times need a larger stack than the programs do.
#if defined(__SANITIZE_ADDRESS__)
#define PI_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define PI_SANITIZED 1
#endif
#endif

using namespace hardening;
using pitest::Result;
using pitest::run_child;
using pitest::ScratchFolder;

namespace {

constexpr std::size_t kib = 1024;

// The limit: what a small shell program or a C++ hello-world needs.
constexpr std::size_t stack_limit = 16 * kib;

struct StackCase {
    program prog;
    std::string count;
};

void PrintTo(const StackCase &c, std::ostream *os) { *os << c.prog.name << ' ' << c.count; }

// 70,000 digits: past every vector kernel's float range, so that the blocks
// above it run too, over several batches. A build without vector sets runs
// the integer sweep alone, whose frames do not grow with the count: there
// 20,000 digits, more than one batch, cover the same code.
std::vector<StackCase> stack_cases()
{
#ifdef PI_VECTOR_SETS
    const char *large = "70000";
#else
    const char *large = "20000";
#endif
    std::vector<StackCase> cases;
    for (const program &p : all_programs())
        for (const char *count : {"1000", large})
            cases.push_back({p, count});
    return cases;
}

Result run_with_stack(const StackCase &c, std::size_t stack)
{
    const ScratchFolder folder("pi-stack");
    // No environment: its strings share the limit, and the programs read none.
    return run_child({.argv = {c.prog.path, c.count}, .cwd = folder.path, .env = {}, .stack = stack});
}

class StackLimit : public ::testing::TestWithParam<StackCase> {};

TEST_P(StackLimit, SameResultAsWithout)
{
#ifdef PI_SANITIZED
    GTEST_SKIP() << "the sanitizers' run-times need more stack than the limit";
#endif
    const StackCase &c = GetParam();
    const Result normal = run_with_stack(c, 0);
    ASSERT_EQ(normal.code, 0) << normal.err;
    if (!c.prog.quiet) {
        ASSERT_GT(normal.out.size(), std::stoul(c.count) - 10) << "the digits";
    }
    const Result limited = run_with_stack(c, stack_limit);
    EXPECT_EQ(limited.code, normal.code) << "under " << stack_limit / kib << " KB of stack; stderr: " << limited.err;
    EXPECT_EQ(limited.err, normal.err);
    EXPECT_TRUE(limited.out == normal.out) << "standard output differs: " << limited.out.size() << " bytes, not "
                                           << normal.out.size();
}

std::string stack_case_name(const ::testing::TestParamInfo<StackCase> &info)
{
    return std::string(info.param.prog.name) + "_" + info.param.count;
}

INSTANTIATE_TEST_SUITE_P(Programs, StackLimit, ::testing::ValuesIn(stack_cases()), stack_case_name);

}  // namespace
