// Results of the tests' references that take long to compute, kept in files
// so that the processes that need the same one compute it once: the paths of
// a form, each tested in a process of its own, share the integer sweep's long
// runs, and the forms' differential tests the plain spigot's texts.
//
// The folder: PI_REFERENCE_RUNS, which CTest sets to a folder of the test
// program's own, emptied by the build whenever it links the program again.
// The plain spigot's texts, which no build's own code computes, are kept in
// PI_SHARED_REFERENCE instead where that is set: .ci/run sets it for a whole
// run of every build's suite, so that each text is computed once. The
// integer sweep's runs stay with each program, so that every build's own
// integer sweep is the reference its vector paths are held to, with two
// exceptions: a build whose tests run under an emulator (qemu-user) or under
// the sanitizers takes them from a native build of the same run where one
// kept them there. The integer sweep is the same source in every build,
// exact signed 32-bit arithmetic with no undefined behaviour, so a native
// build computes the same bytes in a fraction of the time; that build's own
// integer sweep is still held to the plain spigot and to one pass per step
// by its differential and integer-sweep tests. The batches tests' texts of a run
// without an observer (progress_table.h) are shared the same way. With
// neither folder set, nothing is kept. A result is stored under a name that says everything
// it depends on; one that is missing, cut short or unreadable is computed
// again.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace pitest {

// Which results: a form's own (the integer sweep's runs), the same runs in
// the run's shared folder (under the test program's name, which is the same
// in every build), or the tests' own, the same in every build (the plain
// spigot's texts).
enum class kept_kind { program, program_shared, shared };

// Whether this build's tests keep their integer sweep's runs in the shared
// folder too (a native build) or take them from there (an emulated one).
bool writes_shared_runs();
bool reads_shared_runs();

// The file of that name in the folder for that kind, or an empty path when
// nothing is kept.
std::filesystem::path kept_file(kept_kind kind, const std::string &name);

// The bytes kept in the file, which must hold exactly a header naming it and
// their count, and that many bytes. False if it does not.
bool read_kept(const std::filesystem::path &file, std::string &bytes);

// Stores the size bytes at data in the file: written aside, then renamed, so
// that a process reading meanwhile finds all of it or none. A failure (a full
// disk, a folder that cannot be made) keeps nothing.
void keep(const std::filesystem::path &file, const void *data, std::size_t size);

}  // namespace pitest
