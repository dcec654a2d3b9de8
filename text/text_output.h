// Buffered text output to standard output, standard error or a file. The
// streams are binary: the programs write their line ends (CR LF) themselves.
#pragma once

#include <cstdio>
#include <string>

#include "text/text_char.h"

namespace text {
inline namespace PI_TEXT_WIDTH_NAMESPACE {

// Writes text to stream; 16-bit text is converted on the way (encoding.h).
// Needs no memory of its own.
// A failure stays on the stream (std::ferror) until it is flushed or closed.
void write_text(std::FILE *stream, text_view text);

// Writes the line end, CR LF.
void write_line_end(std::FILE *stream);

// A file created for writing: created if missing, emptied if present.
class text_file {
public:
    text_file() = default;
    text_file(const text_file &) = delete;
    text_file &operator=(const text_file &) = delete;
    ~text_file();

    // Creates the file named name, on a descriptor above the standard ones
    // (0 to 2) even when one of those is closed; false when the system
    // refuses it. Memory that the system lacks for it raises run-time error
    // 203.
    bool create(const counted_string &name);

    std::FILE *stream() const { return stream_; }

    // From here on, where the file is a regular one, what is written goes to
    // a new file beside it that takes its place at the close, once every
    // byte is written and synced (output_file.h): a failed write, or a
    // signal that ends the program meanwhile, leaves the file as it was
    // created. Elsewhere, and when no new file can be had, the file itself
    // is written.
    void replace_when_closed();

    // Writes out what is buffered and closes the file; false when any write
    // to it, or the close, failed.
    bool close();

private:
    std::FILE *stream_ = nullptr;
    std::FILE *created_ = nullptr;  // the file as created, while stream_ is the new file
#ifndef _WIN32
    std::string name_;
#endif
};

}  // namespace PI_TEXT_WIDTH_NAMESPACE
}  // namespace text
