/*
 * Finds file names that several forms' folders hold and compares the copies as text. find_families
 * lists the folders and returns families, which check_families takes one at a time: read_copy
 * splits each copy into kept and marked lines, same_lines compares the kept ones pair by pair, and
 * marks_differ looks for marks that mark no difference. Both comparisons run only when each copy
 * of the family was read without error. Findings gather per family and reach the caller's report
 * only if that family fails.
 */
#include "dialect_check.h"

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <map>
#include <system_error>
#include <sstream>
#include <string_view>

namespace dialect {

// find_families walks the folders in this order, so each family's forms, and with them the pairs
// compared, follow it too.
const std::vector<std::string> forms = {"buffer", "stream", "text"};

namespace {

// Matched as the end of a line, while begin and end must be the whole trimmed line. A begin line
// does not end in this text, so the two kinds of mark cannot be confused.
constexpr std::string_view line_marker = "// [form]";
constexpr std::string_view begin_marker = "// [form] begin";
constexpr std::string_view end_marker = "// [form] end";

// A line that is kept, with its number in the copy (from 1).
struct kept_line {
    // Counted over the lines of the file, marked ones included, so that a report points at the
    // real place after lines have been taken out.
    std::size_t number;
    std::string text;
};

// What is left of one copy, or why it could not be read.
struct copy {
    std::string name;  // FORM/FAMILY, as reported
    std::vector<kept_line> lines;
    std::vector<kept_line> marked;  // each marked line or block (its lines joined), where it starts
    std::string error;  // empty when the copy was read and its markers pair up
};

// Plain ASCII ranges, independent of the locale. The underscore counts, which is what keeps the
// buffer in ring_buffer:: from starting a word.
bool is_word_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Also drops the carriage return that getline leaves in a file read as binary, so copies with
// different line endings compare equal.
std::string_view trim_end(std::string_view s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

std::string_view trim_start(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    return s;
}

bool ends_with(std::string_view s, std::string_view tail)
{
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The line with "<form>" for each of the form's own names: followed by "::"
// or "/", or preceded by "namespace ".
std::string substitute(std::string_view line, std::string_view form)
{
    std::string out;
    std::size_t i = 0;
    while (i < line.size()) {
        const bool starts_word = i == 0 || !is_word_char(line[i - 1]);
        // A match here means that i + form.size() is within the line, so the substr for the rest
        // cannot throw.
        if (starts_word && line.substr(i, form.size()) == form) {
            const std::string_view after = line.substr(i + form.size());
            const std::string_view before = line.substr(0, i);
            const bool ends_word = after.empty() || !is_word_char(after.front());
            // For buffer, "buffer::add" becomes "<form>::add" and "namespace buffer {" becomes
            // "namespace <form> {", but buffer_count stays: "_count" is neither "::" nor "/", and
            // the word does not end there.
            if (after.starts_with("::") || after.starts_with("/") ||
                (ends_word && ends_with(before, "namespace "))) {
                out += "<form>";
                i += form.size();
                continue;
            }
        }
        out += line[i];
        ++i;
    }
    return out;
}

// Stops at the first misplaced marker and leaves the reason in error; the lines gathered up to
// then are not meant for comparison.
copy read_copy(const std::filesystem::path &root, const std::string &form, const std::string &family)
{
    copy c;
    c.name = form + "/" + family;
    std::ifstream in(root / form / family, std::ios::binary);
    if (!in) {
        c.error = c.name + ": missing (every form must have its copy)";
        return c;
    }
    std::string line;
    std::size_t number = 0;
    std::size_t block_start = 0;  // the line of the open "begin", 0 for none
    while (std::getline(in, line)) {
        ++number;
        const std::string_view trimmed = trim_start(trim_end(line));
        if (trimmed == begin_marker) {
            if (block_start != 0) {
                c.error = c.name + ":" + std::to_string(number) + ": \"// [form] begin\" inside the block begun at line " +
                          std::to_string(block_start) + " (blocks do not nest)";
                return c;
            }
            block_start = number;
            // The entry is made at the begin line, so a block is reported where it starts, and an
            // empty block still counts as one mark.
            c.marked.push_back({number, ""});
        } else if (trimmed == end_marker) {
            if (block_start == 0) {
                c.error = c.name + ":" + std::to_string(number) + ": \"// [form] end\" with no \"// [form] begin\" before it";
                return c;
            }
            block_start = 0;
        } else if (block_start != 0) {
            // Inside a block a line that itself ends in the line marker is only block text, since
            // this branch comes first. Marked text has the form's name replaced too, so a
            // difference in that name alone does not justify a mark.
            c.marked.back().text += substitute(trim_end(line), form) + "\n";
        } else if (ends_with(trim_end(line), line_marker)) {
            c.marked.push_back({number, substitute(trim_end(line), form)});
        } else {
            c.lines.push_back({number, substitute(trim_end(line), form)});
        }
    }
    // Tested before the open block: a read that breaks off inside a block would otherwise be
    // reported as a missing end marker.
    if (in.bad()) {
        c.error = c.name + ": could not be read";
    } else if (block_start != 0) {
        c.error = c.name + ":" + std::to_string(block_start) + ": \"// [form] begin\" is never closed by \"// [form] end\"";
    }
    return c;
}

// Reports where two copies first differ: the lines from the first differing
// one to the last, after the common start and the common end.
bool same_lines(const copy &a, const copy &b, std::ostream &report)
{
    const std::size_t na = a.lines.size(), nb = b.lines.size();
    std::size_t start = 0;
    while (start < na && start < nb && a.lines[start].text == b.lines[start].text) {
        ++start;
    }
    if (start == na && start == nb) {
        return true;
    }
    std::size_t tail = 0;
    // The bounds keep the common end from running into the common start. With lines a, b against
    // a, c, b, start is 1 and tail is 1, which leaves nothing of the first copy and only c of the
    // second.
    while (tail < na - start && tail < nb - start && a.lines[na - 1 - tail].text == b.lines[nb - 1 - tail].text) {
        ++tail;
    }
    report << "  " << a.name << " and " << b.name << " differ:\n";
    constexpr std::size_t shown = 3;  // lines shown of each side
    for (const copy *c : {&a, &b}) {
        const std::size_t end = c->lines.size() - tail;
        if (start == end) {
            // Nothing of this copy in the differing stretch: the other one has more lines.
            const std::size_t at = start < c->lines.size() ? c->lines[start].number
                                                           : (c->lines.empty() ? 0 : c->lines.back().number);
            report << "    " << c->name << ":" << at << ": (no line here)\n";
            continue;
        }
        for (std::size_t i = start; i < end && i < start + shown; ++i) {
            report << "    " << c->name << ":" << c->lines[i].number << ": " << c->lines[i].text << "\n";
        }
        if (end - start > shown) {
            report << "    ... " << (end - start - shown) << " more differing lines to " << c->name << ":"
                   << c->lines[end - 1].number << "\n";
        }
    }
    return false;
}

// Reports each marked line or block that is the same in every copy (the
// copies marking as many): a mark that marks no difference.
bool marks_differ(const std::vector<copy> &copies, std::ostream &report)
{
    bool pass = true;
    for (const copy &c : copies) {
        // Marks are paired by position, so with unequal counts there is no telling which belong
        // together, and none is reported. Needs at least one copy, because front() is read below.
        if (c.marked.size() != copies.front().marked.size()) {
            return true;
        }
    }
    for (std::size_t k = 0; k < copies.front().marked.size(); ++k) {
        bool same = true;
        for (const copy &c : copies) {
            same = same && c.marked[k].text == copies.front().marked[k].text;
        }
        if (same) {
            report << "  " << copies.front().name << ":" << copies.front().marked[k].number
                   << ": marked \"// [form]\", yet the same in every copy (drop the mark)\n";
            pass = false;
        }
    }
    return pass;
}

}  // namespace

std::vector<family> find_families(const std::filesystem::path &root, const std::vector<std::string> &exceptions,
                                  std::vector<std::string> *unheld_exceptions)
{
    // The map's order is what sorts the families by name.
    std::map<std::string, std::vector<std::string>> holders;  // file name -> the forms holding it
    for (const std::string &form : forms) {
        std::error_code error;
        // With the error code given, a folder that cannot be opened yields an empty range and
        // simply holds no files.
        for (const std::filesystem::directory_entry &entry : std::filesystem::directory_iterator(root / form, error)) {
            if (entry.is_regular_file(error)) {
                holders[entry.path().filename().string()].push_back(form);
            }
        }
    }
    std::vector<family> found;
    for (auto &[name, held_by] : holders) {
        if (held_by.size() >= 2 && std::find(exceptions.begin(), exceptions.end(), name) == exceptions.end()) {
            // Only names outside exceptions are moved from, so the holder counts read below for
            // the exceptions are still intact.
            found.push_back({name, std::move(held_by)});
        }
    }
    if (unheld_exceptions != nullptr) {
        for (const std::string &name : exceptions) {
            const auto held = holders.find(name);
            if (held == holders.end() || held->second.size() < 2) {
                unheld_exceptions->push_back(name);
            }
        }
    }
    return found;
}

bool check_families(const std::filesystem::path &root, const std::vector<std::string> &families,
                    std::ostream &report)
{
    std::vector<family> of_every_form;
    for (const std::string &name : families) {
        of_every_form.push_back({name, forms});
    }
    return check_families(root, of_every_form, report);
}

bool check_families(const std::filesystem::path &root, const std::vector<family> &families, std::ostream &report)
{
    bool all_pass = true;
    for (const family &f : families) {
        const std::string &family = f.name;
        std::vector<copy> copies;
        for (const std::string &form : f.forms) {
            copies.push_back(read_copy(root, form, family));
        }
        std::ostringstream problems;
        bool pass = true;
        for (const copy &c : copies) {
            if (!c.error.empty()) {
                problems << "  " << c.error << "\n";
                pass = false;
            }
        }
        // A copy that is missing or badly marked has incomplete lines, and comparing them would
        // bury the real error under false differences.
        if (pass) {
            for (std::size_t i = 0; i < copies.size(); ++i) {
                for (std::size_t j = i + 1; j < copies.size(); ++j) {
                    // The call stands before "&& pass" so that each pair is compared and reported
                    // even after one has failed. Three copies make three pairs, and an edit in one
                    // of them shows up in two.
                    pass = same_lines(copies[i], copies[j], problems) && pass;
                }
            }
            pass = marks_differ(copies, problems) && pass;
        }
        if (!pass) {
            report << family << ": the copies are not in one dialect\n" << problems.str();
            all_pass = false;
        }
    }
    return all_pass;
}

}  // namespace dialect
