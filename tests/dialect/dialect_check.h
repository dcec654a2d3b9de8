// The check that keeps the parallel files of the three forms in one dialect.
//
// A family is one file name present in two or three of buffer/, stream/ and
// text/ (found by find_families, so a new family needs no list). From each
// copy the check removes every line ending in the comment "// [form]" and
// every run of lines from a line "// [form] begin" to a line "// [form] end"
// (both inclusive, leading white space allowed), then writes "<form>" for the
// form's own name where it is followed by "::" or "/" or preceded by
// "namespace " (a whole word: ring_buffer:: stays). What remains of the
// copies must be the same, line for line.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace dialect {

// The forms whose folders hold the copies, in the order they are reported.
extern const std::vector<std::string> forms;

// One family: its file name and the forms that hold a copy, in the order of
// forms.
struct family {
    std::string name;
    std::vector<std::string> forms;
};

// The families under root: every regular file name held by at least two
// forms' folders (root/FORM/NAME, not in subfolders), sorted by name, except
// the names in exceptions (files of one name that are each form's own). A
// name held by one form only is that form's own file. The exceptions that
// name no file two forms hold go to unheld_exceptions, if given.
std::vector<family> find_families(const std::filesystem::path &root, const std::vector<std::string> &exceptions,
                                  std::vector<std::string> *unheld_exceptions = nullptr);

// Checks each family under root (root/FORM/NAME for each of its forms) and
// writes what fails to report: per family, the first lines where each pair
// of copies differs (as file:line), a copy that is missing, a block marker
// left open or closed twice, or a marked line or block the same in every
// copy. Returns true when every family passes.
bool check_families(const std::filesystem::path &root, const std::vector<family> &families, std::ostream &report);

// The same for families that every form must hold.
bool check_families(const std::filesystem::path &root, const std::vector<std::string> &families,
                    std::ostream &report);

}  // namespace dialect
