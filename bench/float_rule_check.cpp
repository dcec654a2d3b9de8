// float_rule_check: the exhaustive check of the float quotient of the vector
// sweeps (buffer/vector_sweep.h). For every cell i of the float range and
// every value x = 10v + (i+1)c the cell can meet (0 <= x <= 39i + 19), with
// d = 2i+1, y = x - i and M = 1.5*2^23, it checks that
//   fused (AVX2, AVX-512):  fma(y, fl(1/d), M) - M
//   not fused (SSE2):       (fl(y * fl(1/d)) + M) - M
// is floor(x/d), and that y - q*d is x mod d minus i, both in float, for the
// cells 1..220,752 (fused) and 1..110,375 (not fused): about 1.2*10^12 pairs.
// A long run (minutes on four threads), so it is no test of the suite and no
// part of the build; build it on demand:
//   cmake --build build/default --target float_rule_check
//   build/default/bench/float_rule_check [THREADS]      (default 4)
// Prints the pairs checked and every wrong one (the first few), and exits
// with 1 if any is wrong.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

constexpr float round_float = 12582912.0f;  // 1.5*2^23

struct Tally {
    std::atomic<uint64_t> pairs{0};
    std::atomic<uint64_t> wrong{0};
};

// Cell i, every x, as x = q*d + r: the loop over r has no dependence from
// one x to the next, so that it runs in vector registers.
template <bool Fused>
uint64_t wrong_at_cell(int32_t i, uint64_t *pairs)
{
    const int32_t d = 2 * i + 1;
    volatile float dv = static_cast<float>(d);  // computed once, as the kernel's vector division does
    const float inv = 1.0f / dv;
    const float neg_d = -static_cast<float>(d);
    uint64_t wrong = 0;
    for (int32_t q = 0; q <= 19; q++) {
        const int32_t r_top = q < 19 ? 2 * i : i;  // x <= 39i + 19
        const float qd_minus_i = static_cast<float>(q * d - i);
        for (int32_t r = 0; r <= r_top; r++) {
            float y = qd_minus_i + static_cast<float>(r);  // exact: below 2^24
            float s = Fused ? __builtin_fmaf(y, inv, round_float) : y * inv + round_float;
            float got = s - round_float;
            float rest = __builtin_fmaf(got, neg_d, y);  // exact whenever got == q
            wrong += (got != static_cast<float>(q)) | (rest != static_cast<float>(r - i));
        }
        *pairs += static_cast<uint64_t>(r_top) + 1;
    }
    return wrong;
}

template <bool Fused>
void check_cells(int32_t top, int thread, int threads, Tally *tally)
{
    uint64_t pairs = 0;
    for (int32_t i = 1 + thread; i <= top; i += threads) {
        uint64_t wrong = wrong_at_cell<Fused>(i, &pairs);
        if (wrong != 0) {
            if (tally->wrong.fetch_add(wrong) < 20)
                std::printf("%s: %llu wrong at cell %d\n", Fused ? "fused" : "not fused",
                            static_cast<unsigned long long>(wrong), i);
        }
    }
    tally->pairs += pairs;
}

template <bool Fused>
bool check(int32_t top, int threads)
{
    Tally tally;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; t++)
        workers.emplace_back(check_cells<Fused>, top, t, threads, &tally);
    for (std::thread &w : workers)
        w.join();
    std::printf("%s, cells 1..%d: %llu pairs, %llu wrong\n", Fused ? "fused" : "not fused", top,
                static_cast<unsigned long long>(tally.pairs.load()),
                static_cast<unsigned long long>(tally.wrong.load()));
    std::fflush(stdout);
    return tally.wrong == 0;
}

}  // namespace

int main(int argc, char **argv)
{
    int threads = argc > 1 ? std::atoi(argv[1]) : 4;
    if (threads < 1)
        threads = 1;
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("fma")) {
        std::fprintf(stderr, "float_rule_check needs a processor with FMA\n");
        return 2;
    }
    bool ok = check<false>(110375, threads);
    ok = check<true>(220752, threads) && ok;
    return ok ? 0 : 1;
}
