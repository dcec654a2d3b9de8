// sweep_study: measures the time per cell update of each path in the buffer
// form's path table (the vector sets this build has, widest first, then the
// integer sweep) against the plain one-step-per-pass loop, over whole runs of
// N steps in batches as spigot_digits runs them.
//
// usage: sweep_study [N...]      (default: 10000)
//
// Prints, for each N, the median and the least time per update of 5 runs of
// each path and the median's ratio to the plain loop's; the rounds
// interleave the paths so that drift and other load hit all alike. Paths
// that this processor cannot run are named and left out. Every path's step
// values and final array are compared with the plain loop's, and the
// program fails if any differs.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "plain_loop.h"
#include "buffer/sweep_paths.h"

namespace {

// The one-step-per-pass loop, as a batch function.
void plain_batch(int32_t *cell, int32_t len, int32_t steps, uint8_t *values, float *,
                 const buffer::batch_progress *)
{
    for (int t = 0; t < steps; t++)
        values[t] = static_cast<uint8_t>(plain_step(cell, len));
}

struct Outcome {
    std::vector<int32_t> cell;
    std::vector<uint8_t> values;
    double seconds;
};

// n steps over the array of n digits, in batches of max_batch_steps.
Outcome run(buffer::batch_function batch, int32_t n)
{
    Outcome out{std::vector<int32_t>(static_cast<std::size_t>(10 * n / 3), 2),
                std::vector<uint8_t>(static_cast<std::size_t>(n)), 0};
    std::vector<float> carry(buffer::batch_carry_entries);
    auto t0 = std::chrono::steady_clock::now();
    for (int32_t done = 0; done < n; done += buffer::max_batch_steps)
        batch(out.cell.data(), static_cast<int32_t>(out.cell.size()), std::min(buffer::max_batch_steps, n - done),
              out.values.data() + done, carry.data(), nullptr);
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return out;
}

struct Contender {
    const char *name;
    buffer::batch_function batch;
};

}  // namespace

int main(int argc, char **argv)
{
    std::vector<Contender> contenders = {{"plain", plain_batch}};
    for (const buffer::sweep_path &path : buffer::sweep_paths()) {
        if (path.runs_here())
            contenders.push_back({path.name, path.batch});
        else
            std::printf("the %s path cannot run here: left out\n", path.name);
    }

    std::vector<int32_t> counts;
    for (int a = 1; a < argc; a++)
        counts.push_back(std::atoi(argv[a]));
    if (counts.empty())
        counts = {10000};

    const int rounds = 5;
    for (int32_t n : counts) {
        const double updates = double(n) * double(10 * n / 3);
        const Outcome want = run(plain_batch, n);
        std::vector<std::vector<double>> ns(contenders.size());
        for (int r = 0; r < rounds; r++)
            for (std::size_t k = 0; k < contenders.size(); k++) {
                Outcome got = run(contenders[k].batch, n);
                if (got.values != want.values || got.cell != want.cell) {
                    std::fprintf(stderr, "the %s path differs from the plain loop at N = %d\n", contenders[k].name, n);
                    return 1;
                }
                ns[k].push_back(got.seconds * 1e9 / updates);
            }
        std::printf("N = %d: ns per cell update over %d runs\n  path     median  least  median/plain\n", n, rounds);
        for (std::vector<double> &v : ns)
            std::sort(v.begin(), v.end());
        const double plain = ns[0][rounds / 2];
        for (std::size_t k = 0; k < contenders.size(); k++)
            std::printf("  %-7s %7.3f %7.3f %8.3f\n", contenders[k].name, ns[k][rounds / 2], ns[k][0],
                        ns[k][rounds / 2] / plain);
        std::fflush(stdout);
    }
    return 0;
}
