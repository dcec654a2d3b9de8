#include "plain_spigot.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "kept_results.h"

namespace pitest {

plain_runs::plain_runs(const std::vector<int32_t> &counts) : height_(0)
{
    if (counts.size() > counts_together)
        throw std::invalid_argument("more counts than plain_runs runs side by side");
    for (int32_t n : counts)
        height_ = std::max(height_, 10 * n / 3);
    // Above a count's own cells its array holds 0 and receives no carry, so
    // it stays 0 and changes nothing; so do the arrays of the lanes no count
    // uses.
    cell_.assign(static_cast<std::size_t>(height_) * counts_together, 0);
    for (std::size_t a = 0; a < counts.size(); a++)
        for (int32_t i = 0; i < 10 * counts[a] / 3; i++)
            cell_[static_cast<std::size_t>(i) * counts_together + a] = 2;
}

namespace {

// On x87 (32-bit x86 without SSE2 arithmetic) each conversion to an integer
// sets the rounding mode and back, which takes longer than the division.
#if defined(__i386__) && !defined(__SSE2_MATH__)
constexpr bool by_reciprocal = false;
#else
constexpr bool by_reciprocal = true;
#endif

}  // namespace

void plain_runs::step(int32_t steps)
{
    for (int32_t s = 0; s < steps; s++) {
        std::array<int32_t, counts_together> c{};
        for (int32_t i = height_ - 1; i >= 1; i--) {
            int32_t *row = &cell_[static_cast<std::size_t>(i) * counts_together];
            const int32_t d = 2 * i + 1;
            // The counts' quotients by one divisor, each from its reciprocal
            // with a multiply, where a division each would take most of the
            // time. Exact: x lies in [0, 2^31) and d >= 3; the reciprocal and
            // the product, each rounded once, make x*reciprocal lie within
            // (x/d)2^-51 < 2^-20/d of x/d, which lies in [q, q + 1 - 1/d]
            // for x = qd + r: truncated, it is q, or q-1 where it fell below
            // q, and then x - (q-1)d >= d.
            const double reciprocal = 1.0 / d;
            for (std::size_t a = 0; a < counts_together; a++) {
                const int32_t x = 10 * row[a] + (i + 1) * c[a];
                if constexpr (by_reciprocal) {
                    int32_t q = static_cast<int32_t>(static_cast<double>(x) * reciprocal);
                    int32_t r = x - q * d;
                    const bool over = r >= d;
                    q += over ? 1 : 0;
                    r -= over ? d : 0;
                    c[a] = q;
                    row[a] = r;
                } else {
                    c[a] = x / d;
                    row[a] = x % d;
                }
            }
        }
        for (std::size_t a = 0; a < counts_together; a++) {
            int32_t x = c[a];
            if (height_ > 0) {
                x = 10 * cell_[a] + c[a];
                cell_[a] = x % 10;
            }
            values_[a].push_back(static_cast<uint8_t>(x / 10));
        }
    }
}

Released release(const std::vector<uint8_t> &values, std::size_t steps)
{
    Released r;
    for (std::size_t t = 0; t < steps && t < values.size(); t++) {
        const int q = values[t];
        if (q == 9) {
            r.nines++;
            continue;
        }
        // Values 3, 9, 10 release 0, then hold 3 and one nine, then release 4 and 0: "040". The
        // predigit is never 9, as nines are held, so raising it still gives one digit.
        r.text += static_cast<char>('0' + (q == 10 ? r.predigit + 1 : r.predigit));
        r.text.append(static_cast<std::size_t>(r.nines), q == 10 ? '0' : '9');
        r.predigit = q == 10 ? 0 : q;
        r.nines = 0;
    }
    return r;
}

namespace {

// The texts of the counts, computed side by side.
std::vector<std::string> computed_texts(end_rule rule, const std::vector<int32_t> &counts)
{
    plain_runs runs(counts);
    std::vector<std::string> texts(counts.size());
    if (counts.empty())
        return texts;
    const int32_t most = *std::max_element(counts.begin(), counts.end());
    if (rule == end_rule::held_nines_paid_out) {
        // A few steps past the largest n, and more while any count's nines
        // are still held: later steps leave the earlier values as they are.
        runs.step(most + 1 + 8);
        for (;;) {
            bool all = true;
            for (std::size_t a = 0; a < counts.size(); a++) {
                const std::size_t size = static_cast<std::size_t>(counts[a]) + 1;
                Released released = release(runs.values(a), runs.values(a).size());
                if (released.text.size() < size) {
                    all = false;
                    break;
                }
                released.text.resize(size);
                texts[a] = std::move(released.text);
            }
            if (all)
                return texts;
            runs.step(static_cast<int32_t>(runs.values(0).size()) - most - 1);
        }
    }
    runs.step(most);
    for (std::size_t a = 0; a < counts.size(); a++) {
        const Released released = release(runs.values(a), static_cast<std::size_t>(counts[a]));
        texts[a] = released.text + static_cast<char>('0' + released.predigit);
        if (rule == end_rule::held_nines_as_9s)
            texts[a].append(static_cast<std::size_t>(released.nines), '9');
    }
    return texts;
}

// The texts of smaller counts take less time to compute than to keep.
constexpr int32_t kept_from = 1000;

std::filesystem::path kept_text_file(end_rule rule, int32_t n)
{
    if (n < kept_from)
        return {};
    const char *names[] = {"left_out", "paid_out", "as_9s"};
    std::string name = "plain_";
    name.append(names[static_cast<int>(rule)]).append("_").append(std::to_string(n));
    return kept_file(kept_kind::shared, name);
}

}  // namespace

std::vector<std::string> plain_texts(end_rule rule, const std::vector<int32_t> &counts)
{
    // The texts kept already (kept_results.h); the others computed together
    // and kept.
    std::vector<std::string> texts(counts.size());
    std::vector<int32_t> missing;
    std::vector<std::size_t> missing_at;
    for (std::size_t a = 0; a < counts.size(); a++) {
        const std::filesystem::path file = kept_text_file(rule, counts[a]);
        if (file.empty() || !read_kept(file, texts[a])) {
            missing.push_back(counts[a]);
            missing_at.push_back(a);
        }
    }
    if (missing.empty())
        return texts;
    const std::vector<std::string> computed = computed_texts(rule, missing);
    for (std::size_t k = 0; k < missing.size(); k++) {
        texts[missing_at[k]] = computed[k];
        const std::filesystem::path file = kept_text_file(rule, missing[k]);
        if (!file.empty())
            keep(file, computed[k].data(), computed[k].size());
    }
    return texts;
}

std::string plain_text(end_rule rule, int32_t n)
{
    return plain_texts(rule, std::vector<int32_t>{n}).front();
}

PlainTexts plain_texts(end_rule rule, const PlainCounts &counts)
{
    const std::vector<std::string> texts = plain_texts(rule, std::vector<int32_t>(counts.begin(), counts.end()));
    PlainTexts together;
    std::copy(texts.begin(), texts.end(), together.begin());
    return together;
}

}  // namespace pitest
