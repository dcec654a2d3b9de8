// sweep_study: measures the time per cell update of the spigot when S
// consecutive steps sweep the remainder array together, for several S and two
// ways of handing a cell from one step to the next.
//
// usage: sweep_study [N...]      (default: 3000 10000)
//
// Prints, for each N, the median and the least time per update of 5 runs of
// each variant; the rounds interleave the variants so that drift and other
// load hit all alike.
//
// Step s of a sweep works one cell above step s-1, so at cell i it finds step
// s-1's new value of that cell and its own carry from cell i+1: the S
// divisions of one diagonal are independent and overlap in the divider.
//   mem: every step loads and stores its cell;
//   reg: the new value of a cell goes to the next step in a register, and only
//        the first step loads and the last step stores.
// Every variant's digit text is compared with the one-step-per-pass loop, and
// the program fails if any differs.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// The one-step-per-pass loop.
void plain_steps(int32_t *cell, int32_t len, int32_t steps, int32_t *q)
{
    for (int32_t t = 0; t < steps; t++) {
        int32_t carry = 0;
        for (int32_t i = len - 1; i >= 0; i--) {
            int32_t x = 10 * cell[i] + (i + 1) * carry;
            int32_t d = 2 * i + 1;
            cell[i] = x % d;
            carry = x / d;
        }
        if (len > 0)
            cell[0] = carry % 10;
        q[t] = carry / 10;
    }
}

// One cell update of one step, checked against the array's bounds; cell 0
// ends the step.
inline void edge_update(int32_t *cell, int32_t len, int32_t i, int32_t &carry, int32_t &q)
{
    if (i < 0 || i >= len)
        return;
    int32_t x = 10 * cell[i] + (i + 1) * carry;
    if (i == 0) {
        cell[0] = x % 10;
        q = x / 10;
    } else {
        int32_t d = 2 * i + 1;
        cell[i] = x % d;
        carry = x / d;
    }
}

// Diagonal k holds step s at cell len-1-k+s. Diagonals 0..S-2 and from
// max(S-1, len-1) on are the corners, done with checked updates.
template <int S, bool InRegisters>
void sweep(int32_t *cell, int32_t len, int32_t *q)
{
    int32_t carry[S];
    for (int s = 0; s < S; s++) {
        carry[s] = 0;
        q[s] = 0;
    }
    int32_t k = 0;
    for (; k < S - 1; k++)
        for (int s = 0; s < S; s++)
            edge_update(cell, len, len - 1 - k + s, carry[s], q[s]);

    if (k <= len - 2) {
        if constexpr (InRegisters) {
            int32_t v[S];  // v[s]: step s's newest value, of cell i+s+1 at the top of the loop
            int32_t i = len - 1 - k;
            for (int s = 0; s < S - 1; s++)
                v[s] = cell[i + 1 + s];
            for (; i >= 1; i--) {
                int32_t w[S];
                for (int s = 0; s < S; s++) {
                    int32_t j = i + s;
                    int32_t old = s == 0 ? cell[i] : v[s - 1];
                    int32_t x = 10 * old + (j + 1) * carry[s];
                    int32_t d = 2 * j + 1;
                    w[s] = x % d;
                    carry[s] = x / d;
                }
                cell[i + S - 1] = w[S - 1];
                for (int s = 0; s < S; s++)
                    v[s] = w[s];
            }
            for (int s = 0; s < S - 1; s++)
                cell[1 + s] = v[s];
            k = len - 1;
        } else {
            for (; k <= len - 2; k++) {
                int32_t i = len - 1 - k;
                for (int s = 0; s < S; s++) {
                    int32_t j = i + s;
                    int32_t x = 10 * cell[j] + (j + 1) * carry[s];
                    int32_t d = 2 * j + 1;
                    cell[j] = x % d;
                    carry[s] = x / d;
                }
            }
        }
    }
    for (; k <= len + S - 2; k++)
        for (int s = 0; s < S; s++)
            edge_update(cell, len, len - 1 - k + s, carry[s], q[s]);
}

// Runs steps in sweeps of S, the last sweep with the steps that are left.
template <int S, bool InRegisters>
void swept_steps(int32_t *cell, int32_t len, int32_t steps, int32_t *q)
{
    int32_t t = 0;
    for (; t + S <= steps; t += S)
        sweep<S, InRegisters>(cell, len, q + t);
    if constexpr (S > 1) {
        if (steps - t > 0) {
            // Fewer than S steps are left: a narrower sweep with as many.
            [&]<int... R>(std::integer_sequence<int, R...>) {
                ((steps - t == R + 1 ? (sweep<R + 1, InRegisters>(cell, len, q + t), 0) : 0), ...);
            }(std::make_integer_sequence<int, S - 1>{});
        }
    }
}

using steps_fn = void (*)(int32_t *, int32_t, int32_t, int32_t *);

// The digit text of n digits from the step values: predigit and held nines.
std::string text_of(int32_t n, steps_fn run)
{
    int32_t len = static_cast<int32_t>(static_cast<uint32_t>(n) * 10u) / 3;
    std::vector<int32_t> cell(static_cast<std::size_t>(std::max(len, 0)), 2);
    std::vector<int32_t> q(static_cast<std::size_t>(std::max(n, 0)) + 1);
    run(cell.data(), len, n, q.data());
    std::string text;
    int predigit = 0, nines = 0;
    for (int32_t t = 0; t < n; t++) {
        if (q[t] == 9) {
            nines++;
            continue;
        }
        text += static_cast<char>('0' + predigit + (q[t] == 10));
        text.append(static_cast<std::size_t>(nines), q[t] == 10 ? '0' : '9');
        predigit = q[t] == 10 ? 0 : q[t];
        nines = 0;
    }
    text += static_cast<char>('0' + predigit);
    return text;
}

struct Variant {
    const char *name;
    int steps;
    steps_fn run;
};

template <int S>
void add(std::vector<Variant> &v)
{
    v.push_back({"mem", S, swept_steps<S, false>});
    v.push_back({"reg", S, swept_steps<S, true>});
}

}  // namespace

int main(int argc, char **argv)
{
    std::vector<Variant> variants = {{"plain", 1, plain_steps}};
    add<1>(variants);
    add<2>(variants);
    add<3>(variants);
    add<4>(variants);
    add<5>(variants);
    add<6>(variants);
    add<7>(variants);
    add<8>(variants);
    add<10>(variants);
    add<12>(variants);
    add<16>(variants);

    // Every count up to 200 covers each remainder of every S and tiny arrays.
    for (const Variant &v : variants)
        for (int32_t n = 0; n <= 200; n++)
            if (text_of(n, v.run) != text_of(n, plain_steps)) {
                std::fprintf(stderr, "%s S=%d differs at n=%d\n", v.name, v.steps, n);
                return 1;
            }

    std::vector<int32_t> counts;
    for (int a = 1; a < argc; a++)
        counts.push_back(std::atoi(argv[a]));
    if (counts.empty())
        counts = {3000, 10000};

    const int rounds = 5;
    for (int32_t n : counts) {
        const std::string want = text_of(n, plain_steps);
        const double updates = double(n) * (10.0 * n / 3);
        std::vector<std::vector<double>> ns(variants.size());
        // Rounds interleave the variants so that drift hits all alike.
        for (int r = 0; r < rounds; r++)
            for (std::size_t k = 0; k < variants.size(); k++) {
                auto t0 = std::chrono::steady_clock::now();
                std::string got = text_of(n, variants[k].run);
                auto t1 = std::chrono::steady_clock::now();
                if (got != want) {
                    std::fprintf(stderr, "%s S=%d differs at n=%d\n", variants[k].name, variants[k].steps, n);
                    return 1;
                }
                ns[k].push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / updates);
            }
        std::printf("N = %d: ns per cell update over %d runs\n  variant  median  least\n", n, rounds);
        for (std::size_t k = 0; k < variants.size(); k++) {
            std::sort(ns[k].begin(), ns[k].end());
            std::printf("  %-5s S=%-2d %6.2f %6.2f\n", variants[k].name, variants[k].steps, ns[k][rounds / 2],
                        ns[k][0]);
        }
        std::fflush(stdout);
    }
    return 0;
}
