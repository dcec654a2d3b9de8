// File names and parameters are byte strings on POSIX systems: every program
// must keep them byte for byte, whatever the locale says about those bytes.
// The 16-bit text programs hold them in 16-bit characters on the way, which
// must lose nothing even where the locale cannot decode a byte.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <tuple>
#include <vector>

#include "child_process.h"
#include "printable.h"
#include "programs.h"
#include "reference.h"
#include "scratch_folder.h"

using namespace hardening;
using pitest::environment_without_locale;
using pitest::folder_contents;
using pitest::FolderEntry;
using pitest::Result;
using pitest::run_child;
using pitest::ScratchFolder;
using pitest::write_file;

namespace {

struct Locale {
    std::string name;                  // part of the test's name
    std::vector<std::string> setting;  // environment entries; none: no locale set at all
};

const Locale locales[] = {
    {"unset", {}},
    {"C", {"LC_ALL=C"}},
    {"POSIX", {"LC_ALL=POSIX"}},
    {"C_UTF_8", {"LC_ALL=C.UTF-8"}},
    {"LANG_C_UTF_8", {"LANG=C.UTF-8"}},
    {"invalid_name", {"LC_ALL=xx_YY.no-such-locale"}},
};

struct Bytes {
    std::string name;   // part of the test's name
    std::string bytes;
};

// Names with characters beyond ASCII, and bytes that are no UTF-8 at all.
const Bytes file_names[] = {
    {"e_acute", "\xC3\xA9.txt"},
    {"japanese", "\xE6\x97\xA5\xE6\x9C\xAC.txt"},
    {"byte_ff", "\xFF.txt"},
    {"byte_fe_inside", "a\xFE" "b.txt"},
};

const Bytes counts[] = {
    {"e_acute", "1\xC3\xA9"},
    {"byte_ff", "1\xFF"},
    {"pi_sign", "1\xCF\x80"},
    {"cut_off_utf8", "1\xCF"},
};

// The names a program would use if it decoded and encoded a name lossily:
// each byte from 128 up as "?" (the C locale) or as U+FFFD (a UTF-8 locale).
std::vector<std::string> lossy_names(const std::string &name)
{
    std::string question, replacement;
    for (unsigned char b : name) {
        question += b < 128 ? std::string(1, static_cast<char>(b)) : "?";
        replacement += b < 128 ? std::string(1, static_cast<char>(b)) : "\xEF\xBF\xBD";
    }
    return {question, replacement};
}

std::string digits(const program &p) { return pitest::exact_text(10) + line_end(p); }

void PrintTo(const Locale &l, std::ostream *os) { *os << l.name; }
void PrintTo(const Bytes &b, std::ostream *os) { *os << pitest::printable(b.bytes); }

using NameCase = std::tuple<program, Bytes, Locale>;

std::string name_case_name(const ::testing::TestParamInfo<NameCase> &info)
{
    const auto &[p, bytes, locale] = info.param;
    return std::string(p.name) + "_" + bytes.name + "_" + locale.name;
}

class FileName : public ::testing::TestWithParam<NameCase> {};

// The file appears under exactly the given name with the digit text, and no
// other file of the folder is created or changed: not even one under the name
// that a lossy conversion would have made of it.
TEST_P(FileName, IsKeptByteForByte)
{
    const auto &[p, name, locale] = GetParam();
    const ScratchFolder folder("pi-hardening");
    std::vector<FolderEntry> expected;
    for (const std::string &other : lossy_names(name.bytes)) {
        write_file(folder.path / other, "precious data\n");
        expected.push_back({other, "precious data\n"});
    }
    expected.push_back({name.bytes, digits(p)});
    std::sort(expected.begin(), expected.end(),
              [](const FolderEntry &a, const FolderEntry &b) { return a.name < b.name; });

    const Result r = run_child(
        {.argv = {p.path, "10", name.bytes}, .cwd = folder.path, .env = environment_without_locale(locale.setting)});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    const std::vector<FolderEntry> found = folder_contents(folder.path);
    ASSERT_EQ(found.size(), expected.size()) << "files in the folder: " << found.size();
    for (std::size_t i = 0; i < found.size(); i++) {
        EXPECT_EQ(pitest::printable(found[i].name), pitest::printable(expected[i].name));
        EXPECT_EQ(found[i].content, expected[i].content) << pitest::printable(found[i].name);
    }
}

// A name that cannot be opened is reported with the bytes it was given.
TEST_P(FileName, IsEchoedByteForByteWhenRefused)
{
    const auto &[p, name, locale] = GetParam();
    const ScratchFolder folder("pi-hardening");
    const std::string missing = name.bytes + "/out.txt";  // in a folder that does not exist
    const Result r = run_child(
        {.argv = {p.path, "10", missing}, .cwd = folder.path, .env = environment_without_locale(locale.setting)});
    const std::string message = "Cannot open " + missing + line_end(p);
    EXPECT_EQ(r.code, 2);
    // The text programs write their messages to standard output.
    EXPECT_EQ(pitest::printable(p.form == form_kind::text ? r.out : r.err), pitest::printable(message));
    EXPECT_EQ(p.form == form_kind::text ? r.err : r.out, "");
    EXPECT_TRUE(folder_contents(folder.path).empty());
}

INSTANTIATE_TEST_SUITE_P(
    PrintingPrograms, FileName,
    ::testing::Combine(::testing::ValuesIn(programs_where([](const program &p) { return !p.quiet; })),
                       ::testing::ValuesIn(file_names), ::testing::ValuesIn(locales)),
    name_case_name);

class EchoedCount : public ::testing::TestWithParam<NameCase> {};

// A rejected count is echoed exactly as the program received it.
TEST_P(EchoedCount, IsKeptByteForByte)
{
    const auto &[p, count, locale] = GetParam();
    const ScratchFolder folder("pi-hardening");
    const Result r = run_child(
        {.argv = {p.path, count.bytes, "out.txt"}, .cwd = folder.path, .env = environment_without_locale(locale.setting)});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(pitest::printable(r.out), pitest::printable("Invalid # digits: " + count.bytes + "\r\n"));
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(folder_contents(folder.path).empty());
}

INSTANTIATE_TEST_SUITE_P(
    TextPrograms, EchoedCount,
    ::testing::Combine(::testing::ValuesIn(programs_where([](const program &p) { return p.form == form_kind::text; })),
                       ::testing::ValuesIn(counts), ::testing::ValuesIn(locales)),
    name_case_name);

}  // namespace
