// Under every address-space limit each program ends in one of three ways:
// its normal result; its out-of-memory report ("Out of memory" and exit code 4
// from the buffer and stream programs, with nothing written and FILE
// untouched; run-time error 203 from the text programs); or the system's
// refusal to start it at all (the dynamic loader's exit code 127). Never a
// signal, never another exit code. The limits swept run from where the
// loader cannot even map the program to where everything fits.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "programs.h"
#include "run_time_stop.h"
#include "scratch_folder.h"

// The sanitizers' run-times reserve terabytes of address space at the start,
// so no program built with them starts under such limits.
#if defined(__SANITIZE_ADDRESS__)
#define PI_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PI_ADDRESS_SANITIZER 1
#endif
#endif

using namespace hardening;
using pitest::environment_without_locale;
using pitest::folder_contents;
using pitest::FolderEntry;
using pitest::Result;
using pitest::run_child;
using pitest::ScratchFolder;
using pitest::write_file;

namespace {

constexpr std::size_t kib = 1024;
constexpr std::size_t lowest_limit = 2048 * kib;
constexpr std::size_t highest_limit = 12288 * kib;
constexpr std::size_t limit_step = 32 * kib;

const std::string old_content = "previous content\n";

struct Run {
    std::string name;               // part of the test's name
    std::vector<std::string> args;  // after the program; "out.txt" is FILE
    int code;                       // exit code of the normal result
};

bool has_file(const Run &run)
{
    return run.args.size() >= 2 && run.args[1] == "out.txt";
}

// A count of 1000 preceded by blanks, 131,000 characters in all: accepted.
std::string long_count() { return std::string(131000 - 4, ' ') + "1000"; }

std::vector<Run> runs_for(const program &p)
{
    const bool text = p.form == form_kind::text;
    std::vector<Run> runs = {
        {"count", {"1000"}, 0},
        {"usage", {}, text ? 0 : 1},
    };
    if (!p.quiet)
        runs.push_back({"count_file", {"1000", "out.txt"}, 0});
    if (text) {
        runs.push_back({"long_count_file", {long_count(), "out.txt"}, 0});
        runs.push_back({"long_rejected_file", {std::string(131000, 'x'), "out.txt"}, 1});
        runs.push_back({"negative_file", {"-5", "out.txt"}, 201});
    }
    return runs;
}

struct SweepCase {
    program prog;
    Run run;
};

void PrintTo(const SweepCase &c, std::ostream *os) { *os << c.prog.name << ' ' << c.run.name; }

std::vector<SweepCase> sweep_cases()
{
    std::vector<SweepCase> cases;
    for (const program &p : all_programs())
        for (const Run &r : runs_for(p))
            cases.push_back({p, r});
    return cases;
}

struct Ending {
    Result outcome;
    std::optional<std::string> file;  // FILE afterwards; nullopt: absent
};

Ending run_once(const SweepCase &c, std::size_t limit)
{
    const ScratchFolder folder("pi-hardening");
    if (has_file(c.run))
        write_file(folder.path / "out.txt", old_content);
    std::vector<std::string> argv = {c.prog.path};
    argv.insert(argv.end(), c.run.args.begin(), c.run.args.end());
    Ending e{run_child(
                 {.argv = argv, .cwd = folder.path, .env = environment_without_locale({}), .address_space = limit}),
             std::nullopt};
    const std::vector<FolderEntry> files = folder_contents(folder.path);
    if (!files.empty())
        e.file = files.front().content;
    return e;
}

// Which of the three ways a limited run ended in, or what is wrong with it.
std::string judge(const SweepCase &c, const Ending &normal, const Ending &e)
{
    const Result &r = e.outcome;
    // The code address of a run-time error stop differs from run to run.
    static const std::regex address("at " + pitest::runtime_error_address(0) + "\r\n$");
    auto same_stop = [](const std::string &a, const std::string &b) {
        return std::regex_replace(a, address, "at ADDRESS") == std::regex_replace(b, address, "at ADDRESS");
    };
    const std::optional<std::string> untouched =
        has_file(c.run) ? std::optional<std::string>(old_content) : std::nullopt;
    if (r.code == normal.outcome.code && same_stop(r.out, normal.outcome.out) && r.err == normal.outcome.err &&
        e.file == normal.file)
        return "normal";
    if (r.code == 127 && r.out.empty() && e.file == untouched)
        return "refused";
    if (c.prog.form != form_kind::text) {
        if (r.code == 4 && r.out.empty() && r.err == "Out of memory\n" && e.file == untouched)
            return "out of memory";
    } else {
        // FILE is created before the computation: untouched or empty.
        static const std::regex stop(pitest::runtime_error_pattern(203, 0, "\r\n"));
        if (r.code == 203 && std::regex_match(r.out, stop) && r.err.empty() &&
            (e.file == untouched || e.file == std::optional<std::string>("")))
            return "out of memory";
    }
    std::string what = "exit code " + std::to_string(r.code) + ", stdout \"" + r.out.substr(0, 200) +
                       "\", stderr \"" + r.err.substr(0, 300) + "\"";
    if (has_file(c.run))
        what += e.file ? ", FILE \"" + e.file->substr(0, 100) + "\"" : ", no FILE";
    return what;
}

class MemoryLimit : public ::testing::TestWithParam<SweepCase> {};

TEST_P(MemoryLimit, EndsInOneOfThreeWays)
{
#ifdef PI_ADDRESS_SANITIZER
    GTEST_SKIP() << "a program built with AddressSanitizer cannot run under an address-space limit";
#endif
    const SweepCase &c = GetParam();
    const Ending normal = run_once(c, 0);
    ASSERT_EQ(normal.outcome.code, c.run.code) << "without a limit: " << normal.outcome.out << normal.outcome.err;

    std::vector<std::size_t> limits;
    for (std::size_t limit = lowest_limit; limit <= highest_limit; limit += limit_step)
        limits.push_back(limit);
    std::vector<std::string> verdicts(limits.size());

    // Each run is short; several at a time keep the sweep within seconds.
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; t++)
        workers.emplace_back([&] {
            for (std::size_t i; (i = next++) < limits.size();)
                verdicts[i] = judge(c, normal, run_once(c, limits[i]));
        });
    for (std::thread &w : workers)
        w.join();

    int normal_count = 0, refused_count = 0, out_of_memory_count = 0;
    for (std::size_t i = 0; i < limits.size(); i++) {
        const std::string &v = verdicts[i];
        if (v == "normal")
            normal_count++;
        else if (v == "refused")
            refused_count++;
        else if (v == "out of memory")
            out_of_memory_count++;
        else
            ADD_FAILURE() << "under " << limits[i] / kib << " KB: " << v;
    }
    std::printf("%zu limits: %d refused, %d out of memory, %d normal\n", limits.size(), refused_count,
                out_of_memory_count, normal_count);
    // The sweep reaches limits at which the run completes.
    EXPECT_GT(normal_count, 0) << "no limit up to " << highest_limit / kib << " KB was enough";
}

std::string sweep_case_name(const ::testing::TestParamInfo<SweepCase> &info)
{
    return std::string(info.param.prog.name) + "_" + info.param.run.name;
}

INSTANTIATE_TEST_SUITE_P(AllPrograms, MemoryLimit, ::testing::ValuesIn(sweep_cases()), sweep_case_name);

}  // namespace
