/*
 * Finds, reads and writes files of computed bytes that several test processes share. kept_file
 * turns a name into a path from environment variables, read_kept accepts a file only if its header
 * and length agree, and keep writes one. Reader and writer both build the header through
 * header_of, so its form must stay the same for both. An empty path from kept_file means that
 * nothing is kept.
 */
#include "kept_results.h"

#include <cstdlib>
#include <exception>
#include <fstream>
#include <random>
#include <system_error>

namespace pitest {

namespace {

// The header: what the file holds and how many bytes follow.
std::string header_of(const std::filesystem::path &file, std::size_t size)
{
    std::string header = "pi kept result ";
    header.append(file.filename().string()).append(" ").append(std::to_string(size)).append("\n");
    return header;
}

}  // namespace

bool writes_shared_runs()
{
#if defined(PI_KEPT_RUNS_SHARED) && PI_KEPT_RUNS_SHARED == 1
    return true;
#else
    return false;
#endif
}

bool reads_shared_runs()
{
#if defined(PI_KEPT_RUNS_SHARED) && PI_KEPT_RUNS_SHARED == 2
    return true;
#else
    return false;
#endif
}

std::filesystem::path kept_file(kept_kind kind, const std::string &name)
{
    if (kind == kept_kind::program_shared) {
        const char *shared = std::getenv("PI_SHARED_REFERENCE");
        const char *own = std::getenv("PI_REFERENCE_RUNS");
        if (shared == nullptr || *shared == '\0' || own == nullptr || *own == '\0')
            return {};
        // A folder ending in a slash has an empty file name: "/a/b" gives b, but "/a/b/" gives no
        // path.
        const std::filesystem::path program = std::filesystem::path(own).filename();
        if (program.empty())
            return {};
        return std::filesystem::path(shared) / "integer-runs" / program / name;
    }
    for (const char *variable : {"PI_SHARED_REFERENCE", "PI_REFERENCE_RUNS"}) {
        if (kind == kept_kind::program && std::string(variable) == "PI_SHARED_REFERENCE")
            continue;
        const char *folder = std::getenv(variable);
        if (folder != nullptr && *folder != '\0')
            return std::filesystem::path(folder) / name;
    }
    return {};
}

bool read_kept(const std::filesystem::path &file, std::string &bytes)
{
    std::ifstream in(file, std::ios::binary);
    std::string header;
    if (!std::getline(in, header))
        return false;
    // The header without its count: "pi kept result NAME ".
    std::string start = header_of(file, 0);
    // Cuts after the last space, so that a name containing spaces stays whole.
    start.resize(start.rfind(' ') + 1);
    if (header.compare(0, start.size(), start) != 0)
        return false;
    std::size_t size = 0;
    try {
        size = static_cast<std::size_t>(std::stoull(header.substr(start.size())));
    } catch (const std::exception &) {
        return false;
    }
    bytes.assign(size, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    // A file that is too short fails the read, and peek finds any byte beyond the count.
    return in && in.peek() == std::ifstream::traits_type::eof();
}

void keep(const std::filesystem::path &file, const void *data, std::size_t size)
{
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    std::filesystem::path aside = file;
    // The random suffix keeps two processes storing the same result from writing into one file.
    aside += ".new" + std::to_string(std::random_device{}());
    bool written = false;
    {
        std::ofstream out(aside, std::ios::binary);
        const std::string header = header_of(file, size);
        out.write(header.data(), static_cast<std::streamsize>(header.size()));
        out.write(static_cast<const char *>(data), static_cast<std::streamsize>(size));
        // Flushing here brings a failed write of buffered bytes into the stream's state before the
        // rename.
        written = static_cast<bool>(out.flush());
    }
    if (written)
        std::filesystem::rename(aside, file, error);
    if (!written || error)
        std::filesystem::remove(aside, error);
}

}  // namespace pitest
