#include "text/text_output.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "text/encoding.h"
#include "text/run_time_error.h"

namespace text {
inline namespace PI_TEXT_WIDTH_NAMESPACE {

void write_text(std::FILE *stream, text_view text)
{
#if PI_TEXT_WIDTH == 16
    // In pieces through a buffer of its own: writing needs no memory, so
    // that output, once begun, is never cut short by a run-time error. The
    // pieces are short, so that the buffer is small beside a tight stack.
    constexpr std::size_t piece = 64;
    char bytes[piece * max_bytes_per_unit];
    while (!text.empty()) {
        std::size_t n = text.size() < piece ? text.size() : piece;
        // Keep a surrogate pair together.
        if (n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF)
            n--;
        std::fwrite(bytes, 1, encode(text.substr(0, n), stream, bytes), stream);
        text.remove_prefix(n);
    }
#else
    std::fwrite(text.data(), 1, text.size(), stream);
#endif
}

void write_line_end(std::FILE *stream)
{
    std::fwrite("\r\n", 1, 2, stream);
}

namespace {

// Moves fd, when it is one of the standard descriptors 0 to 2 (closed at the
// start, so free), above them: a closed standard stream stays closed, and
// what is written to it (the run-time error stop's message, say) never lands
// in the file. -1, with errno set, when no other descriptor can be had.
int above_standard(int fd)
{
#ifdef _WIN32
    // The run-time keeps 0 to 2 for the standard streams even when they are
    // closed; should it hand one out, the file moves all the same.
    int low[3];
    int held = 0;
    while (fd >= 0 && fd <= 2) {
        low[held++] = fd;
        fd = _dup(fd);
    }
    const int saved = errno;
    while (held > 0)
        _close(low[--held]);
    errno = saved;
    return fd;
#else
    if (fd < 0 || fd > 2)
        return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return moved;
#endif
}

}  // namespace

bool text_file::create(const counted_string &name)
{
    errno = 0;
#if defined(_WIN32) && PI_TEXT_WIDTH == 16
    const int fd = above_standard(_wopen(reinterpret_cast<const wchar_t *>(name.c_str()),
                                         _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE));
#elif defined(_WIN32)
    const int fd = above_standard(_open(name.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE));
#elif PI_TEXT_WIDTH == 16
    const int fd = above_standard(
        open(encode_for_locale(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666));
#else
    const int fd = above_standard(open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666));
#endif
    if (fd >= 0) {
#ifdef _WIN32
        stream_ = _fdopen(fd, "wb");
#else
        stream_ = fdopen(fd, "wb");
#endif
        if (stream_ == nullptr) {
            const int saved = errno;
#ifdef _WIN32
            _close(fd);
#else
            ::close(fd);
#endif
            errno = saved;
        }
    }
    // A stream needs memory of its own: without it, run-time error 203.
    if (stream_ == nullptr && errno == ENOMEM)
        raise_run_time_error(out_of_memory);
    return stream_ != nullptr;
}

bool text_file::close()
{
    if (stream_ == nullptr)
        return false;
    // The flush is where a full disk shows; some run-times' fclose does not
    // report a failure of its own final flush.
    const bool written = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    return written && closed;
}

text_file::~text_file()
{
    if (stream_ != nullptr)
        std::fclose(stream_);
}

}  // namespace PI_TEXT_WIDTH_NAMESPACE
}  // namespace text
