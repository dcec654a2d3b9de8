// Starting a program as a child process with an environment and an
// address-space limit of the test's choosing, for the hardening tests. Safe to
// call from several threads at once.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace hardening {

struct Outcome {
    std::string out;
    std::string err;
    int code;        // exit code, or 128 + signal number when killed
};

// The test's own environment without any locale setting (LANG, LANGUAGE,
// LC_*), plus the entries of extra (NAME=value).
std::vector<std::string> environment_without_locale(const std::vector<std::string> &extra);

// Runs argv (argv[0] the program's path) in folder cwd with exactly the
// environment env. A nonzero address_space is set as the child's RLIMIT_AS
// in bytes before the program starts. When the program cannot be started
// at all the exit code is 126, or 127 when memory was lacking for it.
Outcome run_child(const std::vector<std::string> &argv, const std::filesystem::path &cwd,
                  const std::vector<std::string> &env, std::size_t address_space = 0);

// Creates or replaces the file at p with content.
void write_file(const std::filesystem::path &p, const std::string &content);

// Every entry of folder (names as bytes) and its content, sorted by name.
struct FolderEntry {
    std::string name;
    std::string content;
    bool operator==(const FolderEntry &) const = default;
};
std::vector<FolderEntry> folder_contents(const std::filesystem::path &folder);

// A fresh empty folder, removed with everything in it at the end of the scope.
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;
};

}  // namespace hardening
