// How figures reads a results file of bench/record: each kind of record
// into its table, the header lines, and a clear failure naming the file and
// the line for a record that lacks a field or holds an impossible one, or a
// header line that is missing. Beside the end-to-end check of the documents
// (figures --check), which reads only the recorded files.
#define PI_FIGURES_NO_MAIN
#include "bench/figures.cpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

const char *const header =
    "commit 0123abc\nprocessor Some CPU\ncompiler g++ 12\nstarted 2027-01-04 10:00\n"
    "finished 2027-01-04 11:00\npinning cores 5 6 7\nload none\n";

// A results file of these lines in a folder of the test's own.
class ResultsFile : public ::testing::Test {
protected:
    fs::path folder;
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("figures_parse_" + std::to_string(getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    Results read(const std::string &lines)
    {
        const fs::path file = folder / "run.txt";
        std::ofstream(file) << lines;
        return read_results(file, "docs/results/run.txt");
    }
};

// The ops of a bound line and the rates and latencies of a pipes line: one
// number per kind of operation.
std::string numbers(int n, const char *each)
{
    std::string text;
    for (int k = 0; k < n; k++)
        text += std::string(" ") + each;
    return text;
}

TEST_F(ResultsFile, EachRecordIntoItsTable)
{
    const Results r = read(std::string(header) + "# a comment\n\n"
                           "quiet pi_buffer_quiet 10000 0.125 3400\n"
                           "quiet pi_buffer_quiet 10000 0.250\n"
                           "sweep 10000 1.5 1.25 0.75 buffer avx2\n"
                           "rate stream 16953818 100 10 1000 70 7000 512000\n"
                           "pipes avx2" + numbers(tick_ops::kinds, "2") + numbers(tick_ops::store, "4") + "\n"
                           "bound buffer avx2 float 96 12 1 220705 0.5 3.5" + numbers(tick_ops::kinds, "1") + " 4.5\n"
                           "largest text sse2 16384 3333333 56512726 0.25 0.5\n");
    EXPECT_EQ(r.file, "docs/results/run.txt");
    EXPECT_EQ(r.header.at("processor"), "Some CPU");
    EXPECT_EQ(r.header.at("pinning"), "cores 5 6 7");
    EXPECT_EQ(r.seconds.at("quiet pi_buffer_quiet 10000"), (std::vector<double>{0.125, 0.25}));
    EXPECT_EQ(r.peak_kb.at("quiet pi_buffer_quiet 10000"), (std::vector<double>{3400}));
    ASSERT_EQ(r.sweep.count("buffer avx2"), 1u);
    EXPECT_EQ(r.sweep.at("buffer avx2").median, 1.5);
    EXPECT_EQ(r.sweep.at("buffer avx2").ratio, 0.75);
    EXPECT_EQ(r.rate.at("stream").s2, 7000);
    EXPECT_EQ(r.rate.at("stream").kb, 512000);
    EXPECT_EQ(r.pipes.at("avx2").rates[tick_ops::fma], 2);
    EXPECT_EQ(r.pipes.at("avx2").latency[tick_ops::store - 1], 4);
    ASSERT_EQ(r.bounds.size(), 1u);
    EXPECT_EQ(r.bounds[0].registers, 12);
    EXPECT_EQ(r.bounds[0].end, 220705);
    EXPECT_EQ(r.bounds[0].chain, 4.5);
    ASSERT_EQ(r.largest.size(), 1u);
    EXPECT_EQ(r.largest[0].large_cells, 56512726);
    EXPECT_EQ(r.largest[0].large_ns, 0.5);
}

struct BadRecord {
    const char *name;
    std::string line;
};

// The record by its line, in the test's name and its failures.
void PrintTo(const BadRecord &record, std::ostream *out)
{
    *out << record.line;
}

class BadRecords : public ResultsFile, public ::testing::WithParamInterface<BadRecord> {};

TEST_P(BadRecords, FailNamingTheFileAndTheLine)
{
    const std::string line = GetParam().line;
    try {
        read(std::string(header) + line + "\n");
        FAIL() << "read without a failure: " << line;
    } catch (const failure &e) {
        EXPECT_EQ(std::string(e.what()), "docs/results/run.txt: bad record: " + line);
    }
}

const BadRecord bad_records[] = {
    {"QuietWithoutSeconds", "quiet pi_buffer_quiet 10000"},
    {"QuietCountNotANumber", "quiet pi_buffer_quiet many 0.5"},
    {"SweepWithoutRatio", "sweep 10000 1.5 1.25"},
    {"RateShort", "rate stream 16953818 100 10 1000 70"},
    {"RateTimesBackwards", "rate stream 16953818 100 70 1000 10 7000 512000"},
    {"RateStepsBackwards", "rate stream 16953818 100 10 7000 70 1000 512000"},
    {"PipesShort", "pipes avx2 1 2 3"},
    {"BoundWithoutChain", "bound buffer avx2 float 96 12 1 220705 0.5 3.5" + numbers(tick_ops::kinds, "1")},
    {"BoundNoRegisters", "bound buffer avx2 float 96 0 1 220705 0.5 3.5" + numbers(tick_ops::kinds, "1") + " 4.5"},
    {"BoundEmptyRange", "bound buffer avx2 float 96 12 9 9 0.5 3.5" + numbers(tick_ops::kinds, "1") + " 4.5"},
    {"LargestShort", "largest text sse2 16384 3333333 56512726 0.25"},
};

INSTANTIATE_TEST_SUITE_P(Records, BadRecords, ::testing::ValuesIn(bad_records),
                         [](const ::testing::TestParamInfo<BadRecord> &info) { return std::string(info.param.name); });

TEST_F(ResultsFile, EveryHeaderLineRequired)
{
    for (const char *key : {"commit", "processor", "compiler", "started", "finished", "pinning", "load"}) {
        std::string lines;
        std::istringstream all(header);
        for (std::string line; std::getline(all, line);)
            if (!line.starts_with(std::string(key) + " "))
                lines += line + "\n";
        try {
            read(lines);
            ADD_FAILURE() << "read without its '" << key << "' line";
        } catch (const failure &e) {
            EXPECT_EQ(std::string(e.what()), std::string("docs/results/run.txt: no line '") + key + "'");
        }
    }
}

// A command line without the source folder, or with more than two
// arguments: the usage, exit code 2.
TEST(FiguresCommandLine, WrongArgumentsGiveTheUsage)
{
    char name[] = "figures", check[] = "--check", a[] = "a", b[] = "b", c[] = "c";
    char *none[] = {name, check, nullptr};
    char *three[] = {name, a, b, c, nullptr};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run(2, none), 2);
    EXPECT_EQ(run(4, three), 2);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("usage: figures [--check] SOURCE_DIR"), std::string::npos);
}

}  // namespace
