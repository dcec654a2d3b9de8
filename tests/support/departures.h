// The counts at which a form's digit text departs from pi's digits, as the
// newest record of bench/digits (docs/results/digits/) gives them, and the
// same measure of a text, so that a test of any count up to the record's
// limit checks the record against what the form computes.
#pragma once

#include <optional>
#include <ostream>
#include <string_view>

namespace pitest {

// How a text departs from "0" and pi's first n digits: its length and that
// of its first part that agrees.
struct departure {
    long characters;
    long agreeing;
    bool operator==(const departure &) const = default;
};

std::ostream &operator<<(std::ostream &os, const departure &d);
std::ostream &operator<<(std::ostream &os, const std::optional<departure> &d);

// The text against exact_text(n): none where they are the same.
std::optional<departure> departure_of(std::string_view text, int n);

// The record's entry of FORM ("buffer", "stream", "text") at n: none where
// the record lists no departure. n must not exceed recorded_limit().
std::optional<departure> recorded_departure(std::string_view form, int n);

// The largest count the record covers, and its file.
long recorded_limit();
std::string_view recorded_file();

// The most characters by which FORM's text is shorter than n + 1 at any
// count of the record.
long most_characters_short(std::string_view form);

}  // namespace pitest
