// One source including the headers of every form, where the forms have
// headers of the same names: each include gives that form's own.
#include <gtest/gtest.h>

#include <type_traits>

#include <cstdint>
#include <optional>
#include <vector>

#include "buffer/digit_count.h"
#include "buffer/sweep_paths.h"
#include "stream/digit_count.h"
#include "stream/sweep_paths.h"
#include "text/digit_count.h"
#include "text/sweep_paths.h"

#include "kernel_harness.h"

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

// Each form's table is its own, and its integer row holds that form's sweep.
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
}

// What one form's header gives this source: its integer row and its chosen
// row, with the carry buffer, batch length and cell order the header names.
struct form_rows {
    const char *form;
    pitest::kernel_batch integer;
    pitest::kernel_batch chosen;
    int32_t max_batch_steps;
    pitest::cell_order order;
};

std::vector<form_rows> every_form()
{
    using pitest::cell_order;
    return {
        {"buffer", {buffer::find_path("integer")->batch, buffer::batch_carry_entries},
         {buffer::chosen_path().batch, buffer::batch_carry_entries}, buffer::max_batch_steps, cell_order::bottom_first},
        {"stream", {stream::find_path("integer")->batch, stream::batch_carry_entries},
         {stream::chosen_path().batch, stream::batch_carry_entries}, stream::max_batch_steps, cell_order::top_first},
        {"text", {text::find_path("integer")->batch, text::batch_carry_entries},
         {text::chosen_path().batch, text::batch_carry_entries}, text::max_batch_steps, cell_order::bottom_first},
    };
}

// Through the headers of this one source, each form's rows run that form's
// sweeps: from one state laid out in the form's own cell order (stream's top
// term first), with the header's carry size and a batch of the header's
// length, they give the step values and cells of one pass per step. A header
// that gave another form's function, or a layout, carry size or batch length
// its library does not have, fails here.
TEST(TwoFormsHeaders, EachFormsRowsRunItsOwnSweeps)
{
    constexpr int32_t len = 1000;
    for (const form_rows &f : every_form()) {
        SCOPED_TRACE(f.form);
        const std::vector<int32_t> batches = {1, 37, f.max_batch_steps};
        const std::vector<int32_t> state = pitest::valid_state(len, 26, f.order);
        EXPECT_TRUE(pitest::expect_same_run(pitest::plain_batch(f.order), f.integer, state, batches, f.order));
        EXPECT_TRUE(pitest::expect_same_run(pitest::plain_batch(f.order), f.chosen, state, batches, f.order));
    }
}

// The check above tells the cell orders apart: stream's sweep on buffer's
// layout of the same cells leaves another array.
TEST(TwoFormsHeaders, TheCellOrdersDiffer)
{
    using pitest::cell_order;
    const std::vector<int32_t> bottom_first = pitest::valid_state(1000, 26, cell_order::bottom_first);
    const pitest::kernel_run buffer_run = pitest::run_batches(every_form()[0].integer, bottom_first, {5});
    const pitest::kernel_run stream_run = pitest::run_batches(every_form()[1].integer, bottom_first, {5});
    EXPECT_NE(buffer_run.cell, stream_run.cell);
}

}  // namespace
