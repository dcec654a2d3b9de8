// The dialect check on small families written for each case: what it lets
// pass, what it rejects, and that the report points at the copy and line.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dialect_check.h"

namespace {

namespace fs = std::filesystem;

// One family, f.h, in three copies (a missing copy is nullopt).
struct DialectCase {
    // Names the test and part of its temporary folder, so it must be unique and made of letters,
    // digits or underscores.
    const char *name;
    const char *buffer;
    const char *stream;
    // nullopt leaves the file out, though the text folder is still made.
    std::optional<const char *> text;
    bool passes;
    // Pieces to be found anywhere in the report, in no set order. Passing cases leave this empty,
    // as their report must be empty.
    std::vector<std::string> report_has;  // text the report must contain
};

// The same copy in each form's words.
constexpr const char *shared_buffer =
    "#include \"buffer/sweep_paths.h\"\n"
    "namespace buffer {\n"
    "int twice(int x) { return buffer::add(x, x); }\n"
    "}  // namespace buffer\n";
constexpr const char *shared_stream =
    "#include \"stream/sweep_paths.h\"\n"
    "namespace stream {\n"
    "int twice(int x) { return stream::add(x, x); }\n"
    "}  // namespace stream\n";
constexpr const char *shared_text =
    "#include \"text/sweep_paths.h\"\n"
    "namespace text {\n"
    "int twice(int x) { return text::add(x, x); }\n"
    "}  // namespace text\n";

const DialectCase cases[] = {
    {"IdenticalCopies", shared_buffer, shared_stream, shared_text, true, {}},
    {"MarkedLineDiffers",
     "int a;\nint order = 1;  // [form]\nint b;\n",
     "int a;\nint order = 2;  // [form]\nint b;\n",
     "int a;\nint b;\n", true, {}},
    {"MarkedBlocksOfOtherLengths",
     "int a;\n// [form] begin\nint x;\nint y;\n// [form] end\nint b;\n",
     "int a;\n  // [form] begin\n  int z;\n  // [form] end\nint b;\n",
     "int a;\nint b;\n", true, {}},
    {"NameInsideAWordStays",
     "int ring_buffer::size;\nint buffer_count;\n",
     "int ring_buffer::size;\nint buffer_count;\n",
     "int ring_buffer::size;\nint buffer_count;\n", true, {}},
    {"SharedLineEditedInOneCopy", shared_buffer,
     "#include \"stream/sweep_paths.h\"\n"
     "namespace stream {\n"
     "int twice(int x) { return stream::add(x, x) + 1; }\n"
     "}  // namespace stream\n",
     shared_text, false,
     {"f.h: the copies are not in one dialect", "buffer/f.h and stream/f.h differ",
      "stream/f.h:3: int twice(int x) { return <form>::add(x, x) + 1; }", "buffer/f.h:3: ",
      "stream/f.h and text/f.h differ"}},
    {"SharedLineAddedToOneCopy", "int a;\nint b;\n", "int a;\nint b;\n", "int a;\nint c;\nint b;\n", false,
     {"buffer/f.h and text/f.h differ", "text/f.h:2: int c;", "buffer/f.h:2: (no line here)"}},
    {"UnmarkedNameDiffers", "int buffer_size;\n", "int stream_size;\n", "int buffer_size;\n", false,
     {"stream/f.h:1: int stream_size;"}},
    {"BlockLeftOpen", "int a;\n// [form] begin\nint x;\nint b;\n", "int a;\nint b;\n", "int a;\nint b;\n", false,
     {"buffer/f.h:2: \"// [form] begin\" is never closed by \"// [form] end\""}},
    {"BlockClosedTwice", "int a;\n", "int a;\n// [form] begin\n// [form] end\n// [form] end\n", "int a;\n", false,
     {"stream/f.h:4: \"// [form] end\" with no \"// [form] begin\" before it"}},
    {"BlocksNested", "int a;\n", "int a;\n", "// [form] begin\n// [form] begin\n// [form] end\nint a;\n", false,
     {"text/f.h:2: \"// [form] begin\" inside the block begun at line 1"}},
    {"CopyMissing", shared_buffer, shared_stream, std::nullopt, false, {"text/f.h: missing"}},
    {"MarkedLineSameInEveryCopy", "int a;\nint order = 1;  // [form]\n", "int a;\nint order = 1;  // [form]\n",
     "int a;\nint order = 1;  // [form]\n", false,
     {"buffer/f.h:2: marked \"// [form]\", yet the same in every copy"}},
    {"MarkedBlockSameInEveryCopy", "// [form] begin\nint x;\n// [form] end\nint a;\n",
     "// [form] begin\nint x;\n// [form] end\nint a;\n", "  // [form] begin\nint x;\n  // [form] end\nint a;\n",
     false, {"buffer/f.h:1: marked \"// [form]\", yet the same in every copy"}},
    {"MarkedLineSameInTheFormsWords", "namespace buffer {}  // [form]\nint a = 1;  // [form]\n",
     "namespace stream {}  // [form]\nint a = 2;  // [form]\n", "namespace text {}  // [form]\nint a = 3;  // [form]\n",
     false, {"buffer/f.h:1: marked"}},
    {"MarkedLinesThatDifferOnce", "int a = 1;  // [form]\n", "int a = 1;  // [form]\n", "int a = 2;  // [form]\n", true, {}},
};

class DialectCheck : public testing::TestWithParam<DialectCase> {};

void write(const fs::path &p, const char *content)
{
    fs::create_directories(p.parent_path());
    // Binary mode writes the bytes as the case gives them. The unnamed stream is closed at the end
    // of this statement, so the check that follows reads a complete file.
    std::ofstream(p, std::ios::binary) << content;
}

TEST_P(DialectCheck, ReportsWhatDiffers)
{
    const DialectCase &c = GetParam();
    // Keeps folders apart when a case is repeated within one process. The case name in the path
    // does so for different cases run in separate processes, where each count starts at 0.
    static std::atomic<int> serial{0};
    const fs::path root = fs::temp_directory_path() /
                          ("dialect_check_" + std::string(c.name) + "_" + std::to_string(serial++));
    // Clears what an interrupted run may have left, which could otherwise supply the very copy
    // that CopyMissing needs to be absent.
    fs::remove_all(root);
    write(root / "buffer" / "f.h", c.buffer);
    write(root / "stream" / "f.h", c.stream);
    fs::create_directories(root / "text");
    if (c.text) {
        write(root / "text" / "f.h", *c.text);
    }
    std::ostringstream report;
    // The plain name selects the overload that expects a copy from every form. That is why an
    // absent text copy is an error here, while find_families would just leave text out of the
    // family.
    const bool passed = dialect::check_families(root, {"f.h"}, report);
    // Removed before the expectations, which need only the report, so a failing case leaves no
    // folder behind.
    fs::remove_all(root);
    EXPECT_EQ(passed, c.passes) << report.str();
    if (c.passes) {
        // A family that passes must write nothing, not even its heading.
        EXPECT_EQ(report.str(), "");
    }
    for (const std::string &part : c.report_has) {
        EXPECT_NE(report.str().find(part), std::string::npos) << "no \"" << part << "\" in:\n" << report.str();
    }
}

// Uses the case's name in place of an index, so a failure reads as ReportsWhatDiffers/CopyMissing.
INSTANTIATE_TEST_SUITE_P(Families, DialectCheck, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<DialectCase> &info) { return info.param.name; });

// A tree of forms' folders, removed at the end of the test.
class DialectTree : public testing::Test {
protected:
    // Named after the running test, so tests of this fixture can run in separate processes at once
    // without sharing a tree.
    const fs::path root = fs::temp_directory_path() /
                          ("dialect_tree_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Removes the remains of a run that ended before TearDown; the folders themselves are made by
    // write.
    void SetUp() override { fs::remove_all(root); }
    void TearDown() override { fs::remove_all(root); }
};

// Every name two or three forms hold is a family of those forms, found
// without a list: one form's own file, a subfolder's file and an exception
// are not.
TEST_F(DialectTree, FamiliesAreTheNamesTwoOrThreeFormsHold)
{
    for (const char *form : {"buffer", "stream", "text"}) {
        write(root / form / "all.h", "int a;\n");
        // Each copy holds its form's name as bare text, which is not replaced, so these files
        // would fail the check if the exception did not keep them out.
        write(root / form / "CMakeLists.txt", form);
    }
    write(root / "buffer" / "two.cpp", "int b;\n");
    write(root / "stream" / "two.cpp", "int b;\n");
    write(root / "stream" / "own.h", "int c;\n");
    // The two files in subfolders must not count: text would otherwise become a third holder of
    // two.cpp.
    write(root / "text" / "deeper" / "two.cpp", "int b;\n");
    write(root / "buffer" / "deeper" / "two.cpp", "int b;\n");
    const std::vector<dialect::family> found = dialect::find_families(root, {"CMakeLists.txt"});
    // An assertion that ends the test, because the lines below index both entries.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].name, "all.h");
    EXPECT_EQ(found[0].forms, (std::vector<std::string>{"buffer", "stream", "text"}));
    EXPECT_EQ(found[1].name, "two.cpp");
    EXPECT_EQ(found[1].forms, (std::vector<std::string>{"buffer", "stream"}));
    std::ostringstream report;
    // Passes although text has no two.cpp at its top level, since only the forms listed in the
    // family are read.
    EXPECT_TRUE(dialect::check_families(root, found, report)) << report.str();
    EXPECT_EQ(dialect::find_families(root, {}).size(), 3u) << "CMakeLists.txt, not excepted, is a family";
    // An exception that no two forms hold any longer is given back.
    std::vector<std::string> unheld;
    // Only all.h remains as a family. Of the exceptions, own.h has one holder and gone.h none, so
    // these two come back, in the order given; CMakeLists.txt and two.cpp are held by three and
    // two forms and do not.
    EXPECT_EQ(dialect::find_families(root, {"CMakeLists.txt", "own.h", "gone.h", "two.cpp"}, &unheld).size(), 1u);
    EXPECT_EQ(unheld, (std::vector<std::string>{"own.h", "gone.h"}));
}

// A family of two forms is checked between their copies, and a new family
// that differs fails as soon as its copies exist.
TEST_F(DialectTree, AFamilyOfTwoFormsIsChecked)
{
    write(root / "buffer" / "front.cpp", "int open_file();\nint x = 1;\n");
    write(root / "stream" / "front.cpp", "int open_file();\nint x = 2;\n");
    // Gives text a folder with a file in it, yet no copy of front.cpp. Having one holder,
    // other.cpp is no family either.
    write(root / "text" / "other.cpp", "int y;\n");
    std::ostringstream report;
    EXPECT_FALSE(dialect::check_families(root, dialect::find_families(root, {}), report));
    EXPECT_NE(report.str().find("buffer/front.cpp and stream/front.cpp differ"), std::string::npos) << report.str();
    // Guards against text being treated as a form with a missing copy, which would put its path in
    // the report.
    EXPECT_EQ(report.str().find("text/"), std::string::npos) << "text holds no copy:\n" << report.str();
}

}  // namespace
