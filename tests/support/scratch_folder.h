// Folders and files for the tests that run the programs: a fresh folder per
// run, and files read and written as bytes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace pitest {

// A fresh empty folder in the temporary folder, its name starting with
// prefix; removed with everything in it at the end of the scope.
struct ScratchFolder {
    std::filesystem::path path;
    explicit ScratchFolder(const std::string &prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;
};

// The whole content of a file, as bytes.
std::string read_file(const std::filesystem::path &p);

// Creates or replaces the file at p with content.
void write_file(const std::filesystem::path &p, const std::string &content);

// Every entry of folder (names as bytes) and its content, sorted by name.
struct FolderEntry {
    std::string name;
    std::string content;
    bool operator==(const FolderEntry &) const = default;
};
std::vector<FolderEntry> folder_contents(const std::filesystem::path &folder);

}  // namespace pitest
