/*
 * Measures how a text departs from pi's digits and looks up the same measure in a built-in table,
 * so that the two can be compared. The table's lines are parsed once into a map keyed by form and
 * count, which the lookup and the shortfall query share. No entry means full agreement, so a count
 * outside the record throws instead of returning none.
 */
#include "departures.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "recorded_digits.h"
#include "reference.h"

namespace pitest {

namespace {

using table = std::map<std::pair<std::string, long>, departure>;

const table &recorded()
{
    // Built on the first call, once even when several threads arrive together; a line that does
    // not read as a name and three numbers adds no entry.
    static const table entries = [] {
        table t;
        for (const char *const *line = recorded_digit_departures; *line != nullptr; ++line) {
            std::istringstream in(*line);
            std::string form;
            long n = 0;
            departure d{};
            if (in >> form >> n >> d.characters >> d.agreeing)
                t[{form, n}] = d;
        }
        return t;
    }();
    return entries;
}

}  // namespace

std::ostream &operator<<(std::ostream &os, const departure &d)
{
    return os << d.characters << " characters, the first " << d.agreeing << " of them pi's";
}

std::ostream &operator<<(std::ostream &os, const std::optional<departure> &d)
{
    if (!d)
        return os << "pi's digits";
    return os << *d;
}

std::optional<departure> departure_of(std::string_view text, int n)
{
    const std::string exact = exact_text(n);
    if (text == exact)
        return std::nullopt;
    // With both ends given the comparison stops at the shorter text: "031" against "0314" gives 3
    // characters, 3 of them agreeing.
    const auto parted = std::mismatch(text.begin(), text.end(), exact.begin(), exact.end());
    return departure{static_cast<long>(text.size()), static_cast<long>(parted.first - text.begin())};
}

std::optional<departure> recorded_departure(std::string_view form, int n)
{
    if (n < 0 || n > recorded_digit_limit)
        throw std::out_of_range("a count beyond the record of bench/digits");
    const auto it = recorded().find({std::string(form), n});
    if (it == recorded().end())
        return std::nullopt;
    return it->second;
}

long recorded_limit()
{
    return recorded_digit_limit;
}

std::string_view recorded_file()
{
    return recorded_digit_file;
}

long most_characters_short(std::string_view form)
{
    // Starting at 0 keeps longer texts from giving a negative result.
    long most = 0;
    for (const auto &[key, d] : recorded())
        if (key.first == form)
            most = std::max(most, key.second + 1 - d.characters);
    return most;
}

}  // namespace pitest
