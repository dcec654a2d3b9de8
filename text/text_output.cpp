#include "text_output.h"

#include "encoding.h"

void write_text(std::FILE *stream, text_view text)
{
#if PI_TEXT_WIDTH == 16
    // In pieces, so that a long digit text needs no second copy of its size.
    constexpr std::size_t piece = 4096;
    while (!text.empty()) {
        std::size_t n = text.size() < piece ? text.size() : piece;
        // Keep a surrogate pair together.
        if (n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF)
            n--;
        const std::string bytes = encode(text.substr(0, n), stream);
        std::fwrite(bytes.data(), 1, bytes.size(), stream);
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

bool text_file::create(const counted_string &name)
{
#if defined(_WIN32) && PI_TEXT_WIDTH == 16
    stream_ = _wfopen(reinterpret_cast<const wchar_t *>(name.c_str()), L"wb");
#elif PI_TEXT_WIDTH == 16
    stream_ = std::fopen(encode_for_locale(name).c_str(), "wb");
#else
    stream_ = std::fopen(name.c_str(), "wb");
#endif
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
