// One source including the headers of every form, where the forms have
// headers of the same names: each include gives that form's own.
#include <gtest/gtest.h>

#include <type_traits>

#include <cstdint>
#include <optional>

#include "buffer/digit_count.h"
#include "buffer/sweep_paths.h"
#include "stream/digit_count.h"
#include "stream/sweep_paths.h"
#include "text/digit_count.h"
#include "text/sweep_paths.h"

namespace {

// The three conversions differ: buffer and stream read as atoi does (buffer
// through a pointer, stream as an optional), text accepts an exact number
// only, hexadecimal too.
TEST(TwoFormsHeaders, EachFormConvertsTheCountItsOwnWay)
{
    int32_t count = -1;
    EXPECT_TRUE(buffer::parse_digit_count(" 12abc", &count));
    EXPECT_EQ(count, 12);
    EXPECT_TRUE(buffer::parse_digit_count("$10", &count));
    EXPECT_EQ(count, 0);

    EXPECT_EQ(stream::parse_digit_count(" 12abc"), std::optional<int32_t>(12));
    EXPECT_EQ(stream::parse_digit_count("$10"), std::optional<int32_t>(0));

    int32_t value = -1;
    EXPECT_FALSE(text::parse_digit_count(PI_TEXT(" 12abc"), &value));
    EXPECT_EQ(value, -1);
    EXPECT_TRUE(text::parse_digit_count(PI_TEXT("$10"), &value));
    EXPECT_EQ(value, 16);
}

// Each form's table is its own, and its integer row runs that form's sweep.
TEST(TwoFormsHeaders, EachFormHasItsOwnPathTable)
{
    const buffer::sweep_path *b = buffer::find_path("integer");
    const stream::sweep_path *s = stream::find_path("integer");
    const text::sweep_path *t = text::find_path("integer");
    ASSERT_NE(b, nullptr);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(b->batch, &buffer::integer_batch);
    EXPECT_EQ(s->batch, &stream::integer_batch);
    EXPECT_EQ(t->batch, &text::integer_batch);
    // The batch functions take each form's own progress type, so no form's
    // row can hold another form's function.
    static_assert(!std::is_same_v<decltype(b->batch), decltype(s->batch)>);
    static_assert(!std::is_same_v<decltype(b->batch), decltype(t->batch)>);
    static_assert(!std::is_same_v<decltype(s->batch), decltype(t->batch)>);
    EXPECT_NE(static_cast<const void *>(buffer::sweep_paths().data()),
              static_cast<const void *>(stream::sweep_paths().data()));
    EXPECT_NE(static_cast<const void *>(buffer::sweep_paths().data()),
              static_cast<const void *>(text::sweep_paths().data()));
}

}  // namespace
