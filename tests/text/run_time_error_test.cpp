#include "text/run_time_error.h"

#include <gtest/gtest.h>

#include <ios>
#include <string>

namespace {

struct Message {
    int number;
    uint64_t address;
    int address_digits;  // 8 in 32-bit builds, 16 in 64-bit builds
    std::string text;
};

// Unique for each case: ctest needs distinct test names.
void PrintTo(const Message &m, std::ostream *os)
{
    *os << m.number << " at " << std::hex << std::uppercase << m.address << std::dec << " with "
        << m.address_digits << " digits";
}

class TextRunTimeErrorMessage : public ::testing::TestWithParam<Message> {};

TEST_P(TextRunTimeErrorMessage, FillsTheTemplate)
{
    const Message &m = GetParam();
    EXPECT_EQ(text::run_time_error_message(m.number, m.address, m.address_digits), m.text);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, TextRunTimeErrorMessage,
    ::testing::Values(
        Message{203, 0x401A2C, 8, "Runtime error 203 at 00401A2C"},
        Message{201, 0x401A2C, 8, "Runtime error 201 at 00401A2C"},
        Message{201, 0xFFFFFFFF, 8, "Runtime error 201 at FFFFFFFF"},
        Message{203, 0xabcdef, 8, "Runtime error 203 at 00ABCDEF"},
        Message{203, 0x401A2C, 16, "Runtime error 203 at 0000000000401A2C"},
        Message{201, 0x00005598DEADBEEF, 16, "Runtime error 201 at 00005598DEADBEEF"},
        Message{201, 0xFEDCBA9876543210, 16, "Runtime error 201 at FEDCBA9876543210"},
        // shorter numbers still end on the 17th character
        Message{5, 0x10, 8, "Runtime error   5 at 00000010"},
        Message{42, 0x10, 16, "Runtime error  42 at 0000000000000010"}));

// The address is where the raising routine was running, so it lies in code,
// near the function that raised it.
[[gnu::noinline]] void raise_range_error() { text::raise_run_time_error(text::range_error); }

TEST(TextRaiseRunTimeError, CarriesTheNumberAndACodeAddress)
{
    try {
        raise_range_error();
        FAIL() << "nothing raised";
    } catch (const text::run_time_error &e) {
        EXPECT_EQ(e.number, 201);
        const auto start = reinterpret_cast<std::uintptr_t>(&raise_range_error);
        EXPECT_GT(e.address, start);
        EXPECT_LT(e.address, start + 256);
    }
}

}  // namespace
