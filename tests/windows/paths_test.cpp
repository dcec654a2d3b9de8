// How a Windows printing program takes its FILE argument, the same for every
// form: forward and back slashes both separate folders, and the start-up
// passes wildcard patterns through as they are (it does not expand them into
// the names of matching files). Runs against the .exe files only.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "blackbox.h"
#include "reference.h"

namespace fs = std::filesystem;

namespace {

struct PathCase {
    std::string name;
    std::vector<std::string> args;      // arguments of the printing program
    std::string file;                   // the file looked at afterwards, relative to the case folder
    std::optional<std::string> before;  // its content before the run; nullopt: absent
    std::optional<std::string> after;   // its content after the run; nullopt: must not exist
    bool check_result = true;           // also expect exit code 0 and no messages
};

const std::string ten = pitest::exact_text(10) + "\n";
const std::string old = "previous content\n";

const PathCase cases[] = {
    {"forward_slash",        {"10", "folder/out.txt"},        "folder/out.txt", std::nullopt, ten},
    {"back_slash",           {"10", "folder\\out.txt"},       "folder/out.txt", std::nullopt, ten},
    {"back_slash_replaces",  {"10", "folder\\out.txt"},       "folder/out.txt", old, ten},
    {"back_slash_up",        {"10", "folder\\..\\out.txt"},   "out.txt", std::nullopt, ten},
    // With expansion these would name out.txt and overwrite it. As given,
    // they are names that Windows refuses; what each form then reports is
    // checked in its own table.
    {"star_not_expanded",    {"10", "*.txt"},                 "out.txt", old, old, false},
    {"question_not_expanded", {"10", "out.tx?"},              "out.txt", old, old, false},
};

std::string read_file(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh folder for one case with the subfolder "folder", removed afterwards.
struct CaseFolder {
    fs::path path;
    CaseFolder()
    {
        std::string tmpl = (fs::temp_directory_path() / "pi-windows-XXXXXX").string();
        if (mkdtemp(tmpl.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path = tmpl;
        fs::create_directory(path / "folder");
    }
    ~CaseFolder()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

void PrintTo(const PathCase &c, std::ostream *os)
{
    *os << c.name << ':';
    for (const std::string &a : c.args)
        *os << " \"" << a << '"';
}

class WindowsPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(WindowsPaths, Run)
{
    const PathCase &c = GetParam();
    const pitest::Options &o = pitest::options();
    ASSERT_FALSE(o.printing.empty()) << "usage: TEST --printing=PATH --quiet=PATH [--launcher=CMD] [--eol=lf|crlf]";

    CaseFolder folder;
    const fs::path file = folder.path / c.file;
    if (c.before)
        std::ofstream(file, std::ios::binary) << pitest::with_eol(*c.before);

    std::vector<std::string> argv = o.launcher;
    argv.push_back(o.printing);
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    pitest::Result r = pitest::run(argv, folder.path.string(), pitest::Stdout::pipe, false, {});

    if (c.check_result) {
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
    }
    if (c.after) {
        ASSERT_TRUE(fs::is_regular_file(file)) << c.file << " should exist";
        EXPECT_EQ(read_file(file), pitest::with_eol(*c.after)) << "content of " << c.file;
    } else {
        EXPECT_FALSE(fs::exists(file)) << c.file << " should not exist";
    }
    // Nothing else appears in the case folder, such as a file under a pattern's name.
    for (const auto &entry : fs::directory_iterator(folder.path)) {
        std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "folder" || name == "out.txt") << "unexpected file: " << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WindowsPaths, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<PathCase> &info) { return info.param.name; });

}  // namespace
