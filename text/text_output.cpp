#include "text/text_output.h"

#include <cerrno>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "text/encoding.h"
#include "text/output_file.h"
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

// Created if missing, else opened and emptied, on a descriptor above the
// standard ones (output_file.h). Emptied only once the stream is had, so that
// no failure before leaves an existing file changed; a file made here and not
// kept is removed.
bool text_file::create(const counted_string &name)
{
    errno = 0;
#if defined(_WIN32) && PI_TEXT_WIDTH == 16
    const file_name native = reinterpret_cast<const wchar_t *>(name.c_str());
#elif PI_TEXT_WIDTH == 16
    const std::string bytes = encode_for_locale(name);
    const file_name native = bytes.c_str();
#else
    const file_name native = name.c_str();
#endif
#ifndef _WIN32
    name_ = native;
#endif
    bool created = false;
    const int fd = open_for_output(native, file_state::missing, &created);
    if (fd >= 0) {
#ifdef _WIN32
        stream_ = _fdopen(fd, "wb");
#else
        stream_ = fdopen(fd, "wb");
#endif
        if (stream_ == nullptr || (!created && !empty_file(fd))) {
            const int saved = errno;
            if (stream_ != nullptr)
                std::fclose(stream_);
            else
                close_descriptor(fd);
            stream_ = nullptr;
            if (created)
                remove_file(native);
            errno = saved;
        }
    }
    // A stream needs memory of its own: without it, run-time error 203.
    if (stream_ == nullptr && errno == ENOMEM)
        raise_run_time_error(out_of_memory);
    return stream_ != nullptr;
}

void text_file::replace_when_closed()
{
#ifndef _WIN32
    // A FIFO, a terminal or a device is not opened again.
    struct stat status;
    if (stream_ == nullptr || fstat(fileno(stream_), &status) != 0 || !S_ISREG(status.st_mode))
        return;
    const int fd = open_output(name_.c_str(), file_state::present);
    if (fd < 0)
        return;
    std::FILE *replacement = output_name(name_.c_str()) != name_.c_str() ? fdopen(fd, "wb") : nullptr;
    if (replacement == nullptr) {
        // FILE itself, or no stream for the new file: FILE is written.
        close_descriptor(fd);
        discard_output();
        return;
    }
    created_ = stream_;
    stream_ = replacement;
#endif
}

bool text_file::close()
{
    if (stream_ == nullptr)
        return false;
    // The flush is where a full disk shows; some run-times' fclose does not
    // report a failure of its own final flush.
    bool written = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
#ifndef _WIN32
    if (created_ != nullptr)
        written = sync_output(fileno(stream_)) && written;
#endif
    bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    if (created_ != nullptr) {
        if (!(written && closed))
            discard_output();
        else
            written = commit_output();
        closed = std::fclose(created_) == 0 && closed;
        created_ = nullptr;
    }
    return written && closed;
}

text_file::~text_file()
{
    if (created_ != nullptr) {
        discard_output();
        std::fclose(created_);
    }
    if (stream_ != nullptr)
        std::fclose(stream_);
}

}  // namespace PI_TEXT_WIDTH_NAMESPACE
}  // namespace text
