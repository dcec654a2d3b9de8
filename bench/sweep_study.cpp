// sweep_study: measures the time per cell update of each path in every
// form's path table (the vector sets this build has, widest first, then the
// integer sweep) against the plain one-step-per-pass loop, over whole runs of
// N steps in batches as the routines run them.
//
// usage: sweep_study [N...]      (default: 10000)
//
// Prints, for each N, the median and the least time per update of 5 runs of
// each path and the median's ratio to the plain loop's; the rounds
// interleave the paths so that drift and other load hit all alike. Paths
// that this processor cannot run are named and left out. Every path's step
// values and final array (in the plain loop's cell order) are compared with
// the plain loop's, and the program fails if any differs.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "plain_loop.h"
#include "buffer/sweep_paths.h"
#include "stream/sweep_paths.h"
#include "text/sweep_paths.h"

namespace {

// A batch as the study calls it: the form's function with its carry buffer.
using study_batch = std::function<void(int32_t *cell, int32_t len, int32_t steps, uint8_t *values)>;

struct Outcome {
    std::vector<int32_t> cell;  // in the plain loop's order: cell i at index i
    std::vector<uint8_t> values;
    double seconds;
};

// n steps over the array of n digits, in batches of max_batch_steps (the
// same in every form).
Outcome run(const study_batch &batch, int32_t n, bool top_first)
{
    Outcome out{std::vector<int32_t>(static_cast<std::size_t>(10 * n / 3), 2),
                std::vector<uint8_t>(static_cast<std::size_t>(n)), 0};
    auto t0 = std::chrono::steady_clock::now();
    for (int32_t done = 0; done < n; done += buffer::max_batch_steps)
        batch(out.cell.data(), static_cast<int32_t>(out.cell.size()), std::min(buffer::max_batch_steps, n - done),
              out.values.data() + done);
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (top_first)
        std::reverse(out.cell.begin(), out.cell.end());
    return out;
}

struct Contender {
    std::string name;  // "form path"
    study_batch batch;
    bool top_first;    // the form keeps cell i at index len-1-i
};

// The rows of a form's table that run here.
template <class Row>
void add_form(std::vector<Contender> &contenders, const char *form, std::span<const Row> rows, int32_t entries,
              bool top_first)
{
    for (const Row &row : rows) {
        const std::string name = std::string(form) + " " + row.name;
        if (!row.runs_here()) {
            std::printf("the %s path cannot run here: left out\n", name.c_str());
            continue;
        }
        auto carry = std::make_shared<std::vector<float>>(static_cast<std::size_t>(entries));
        auto batch = row.batch;
        contenders.push_back({name,
                              [carry, batch](int32_t *cell, int32_t len, int32_t steps, uint8_t *values) {
                                  batch(cell, len, steps, values, carry->data(), nullptr);
                              },
                              top_first});
    }
}

}  // namespace

int main(int argc, char **argv)
{
    std::vector<Contender> contenders = {{"plain", [](int32_t *cell, int32_t len, int32_t steps, uint8_t *values) {
                                              for (int t = 0; t < steps; t++)
                                                  values[t] = static_cast<uint8_t>(plain_step(cell, len));
                                          },
                                          false}};
    add_form(contenders, "buffer", buffer::sweep_paths(), buffer::batch_carry_entries, false);
    add_form(contenders, "stream", stream::sweep_paths(), stream::batch_carry_entries, true);
    add_form(contenders, "text", text::sweep_paths(), text::batch_carry_entries, false);

    std::vector<int32_t> counts;
    for (int a = 1; a < argc; a++)
        counts.push_back(std::atoi(argv[a]));
    if (counts.empty())
        counts = {10000};

    const int rounds = 5;
    for (int32_t n : counts) {
        const double updates = double(n) * double(10 * n / 3);
        const Outcome want = run(contenders[0].batch, n, false);
        std::vector<std::vector<double>> ns(contenders.size());
        for (int r = 0; r < rounds; r++)
            for (std::size_t k = 0; k < contenders.size(); k++) {
                Outcome got = run(contenders[k].batch, n, contenders[k].top_first);
                if (got.values != want.values || got.cell != want.cell) {
                    std::fprintf(stderr, "the %s path differs from the plain loop at N = %d\n",
                                 contenders[k].name.c_str(), n);
                    return 1;
                }
                ns[k].push_back(got.seconds * 1e9 / updates);
            }
        std::printf("N = %d: ns per cell update over %d runs\n  path             median  least  median/plain\n", n,
                    rounds);
        for (std::vector<double> &v : ns)
            std::sort(v.begin(), v.end());
        const double plain = ns[0][rounds / 2];
        for (std::size_t k = 0; k < contenders.size(); k++)
            std::printf("  %-15s %7.3f %7.3f %8.3f\n", contenders[k].name.c_str(), ns[k][rounds / 2], ns[k][0],
                        ns[k][rounds / 2] / plain);
        std::fflush(stdout);
    }
    return 0;
}
