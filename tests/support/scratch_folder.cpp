/*
 * Gives tests a temporary folder that lives as long as its ScratchFolder, and reads and writes
 * whole files in binary mode, so that contents compare byte for byte.
 */
#include "scratch_folder.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace pitest {

ScratchFolder::ScratchFolder(const std::string &prefix)
{
    // mkdtemp overwrites the six X's in place, so tmpl holds the real name afterwards.
    std::string tmpl = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(tmpl.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path = tmpl;
}

ScratchFolder::~ScratchFolder()
{
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

std::string read_file(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path &p, const std::string &content)
{
    std::ofstream(p, std::ios::binary) << content;
}

std::vector<FolderEntry> folder_contents(const fs::path &folder)
{
    std::vector<FolderEntry> entries;
    for (const auto &entry : fs::directory_iterator(folder))
        entries.push_back({entry.path().filename().string(), read_file(entry.path())});
    // Directory iteration has no set order; sorting makes two listings comparable.
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry &a, const FolderEntry &b) { return a.name < b.name; });
    return entries;
}

}  // namespace pitest
