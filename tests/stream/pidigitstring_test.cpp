#include "stream/pidigitstring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "departures.h"
#include "reference.h"
#include "stream/sweep_paths.h"

using pitest::exact_text;

// The heap bytes this test program holds and the most it has held, counted
// by the replaced operator new and delete below (the array forms and the
// sized and nothrow ones reach these). Each block carries its size in a
// header of the largest fundamental alignment.
namespace {
std::atomic<std::size_t> heap_in_use{0};
std::atomic<std::size_t> heap_peak{0};
constexpr std::size_t header = alignof(std::max_align_t);
}  // namespace

void *operator new(std::size_t size)
{
    void *block = std::malloc(size + header);
    if (block == nullptr)
        throw std::bad_alloc();
    *static_cast<std::size_t *>(block) = size;
    const std::size_t now = heap_in_use += size;
    std::size_t peak = heap_peak.load();
    while (now > peak && !heap_peak.compare_exchange_weak(peak, now)) {
    }
    return static_cast<char *>(block) + header;
}

void operator delete(void *pointer) noexcept
{
    if (pointer == nullptr)
        return;
    void *block = static_cast<char *>(pointer) - header;
    heap_in_use -= *static_cast<std::size_t *>(block);
    std::free(block);
}

void operator delete(void *pointer, std::size_t) noexcept { operator delete(pointer); }

namespace {

// Counts 0 to 2000 in slices of 50, so that the slices run in parallel. The
// text always has n+1 characters; up to 1000 it is exactly pi's digits but
// for 1 and 32, whose last digit is one low. Beyond, every character but the
// last is pi's digit and the last is right or one low. At every count the
// text departs from pi's digits where and as the record of bench/digits
// says.
class StreamDigitString : public ::testing::TestWithParam<int> {};

TEST_P(StreamDigitString, FollowsPi)
{
    for (int n = GetParam(); n < GetParam() + 50 && n <= 2000; n++) {
        const std::string text = stream::pidigitstring(n);
        const std::string exact = exact_text(n);
        ASSERT_EQ(text.size(), exact.size()) << "n=" << n;
        ASSERT_EQ(pitest::departure_of(text, n), pitest::recorded_departure("stream", n))
            << "n=" << n << ": the text against " << pitest::recorded_file();
        if (n <= 1000 && n != 1 && n != 32) {
            ASSERT_EQ(text, exact) << "n=" << n;
            continue;
        }
        ASSERT_EQ(text.substr(0, text.size() - 1), exact.substr(0, exact.size() - 1)) << "n=" << n;
        ASSERT_TRUE(text.back() == exact.back() || text.back() + 1 == exact.back())
            << "n=" << n << ": last digit " << text.back() << ", pi has " << exact.back();
    }
}

INSTANTIATE_TEST_SUITE_P(Slices, StreamDigitString, ::testing::Range(0, 2001, 50));

TEST(StreamDigitString, RefusesANegativeCountBeforeMakingTheString)
{
    EXPECT_THROW(stream::pidigitstring(-1), std::length_error);
}

// The builder holds one remainder array at a time: its own generator goes
// into the one that generate calls, no copy beside it. So the most heap it
// holds is the array of 10*n/3 cells and the string of n+1 characters, with
// room for the library's small allocations, well short of a second array.
TEST(StreamDigitString, HoldsOneRemainderArrayAtATime)
{
    const int32_t n = 30000;
    const std::size_t array = static_cast<std::size_t>(10 * n / 3) * sizeof(int32_t);
    const std::size_t text_size = static_cast<std::size_t>(n) + 1;
    // Beside the array: the batches' carry buffer and their step values.
    const std::size_t batch_buffers =
        static_cast<std::size_t>(stream::batch_carry_entries) * sizeof(float) + stream::max_batch_steps;
    const std::size_t before = heap_in_use.load();
    heap_peak = before;
    const std::string text = stream::pidigitstring(n);
    const std::size_t most = heap_peak.load() - before;
    EXPECT_EQ(text.size(), text_size);
    EXPECT_GE(most, array + batch_buffers + text_size);
    EXPECT_LT(most, array + batch_buffers + text_size + array / 4) << "more than one remainder array at once";
}

}  // namespace
