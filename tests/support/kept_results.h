// Results of the tests' references that take long to compute, kept in files
// so that the processes that need the same one compute it once: the paths of
// a form, each tested in a process of its own, share the integer sweep's long
// runs, and the forms' differential tests the plain spigot's texts.
//
// The folder: PI_SHARED_REFERENCE if set (for a whole run of every suite,
// as .ci/run makes it: the values are exact, the same in every build), else
// PI_REFERENCE_RUNS (CTest sets it to a folder of the test program's own,
// which the build empties whenever it links the program again). With
// neither, nothing is kept. A result is stored under a name that says
// everything it depends on; one that is missing, cut short or unreadable is
// computed again.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace pitest {

// The file of that name in the folder, or an empty path when nothing is kept.
std::filesystem::path kept_file(const std::string &name);

// The bytes kept in the file, which must hold exactly a header naming it and
// their count, and that many bytes. False if it does not.
bool read_kept(const std::filesystem::path &file, std::string &bytes);

// Stores the size bytes at data in the file: written aside, then renamed, so
// that a process reading meanwhile finds all of it or none. A failure (a full
// disk, a folder that cannot be made) keeps nothing.
void keep(const std::filesystem::path &file, const void *data, std::size_t size);

}  // namespace pitest
