// The check of each form's differential test: the form's digit texts against
// the plain spigot's, spelt by the form's own end rule.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "plain_spigot.h"

namespace pitest {

// For every count n from first to last, form_text(n) must equal the plain
// spigot's text, which plain_texts(counts) gives for counts_together counts at a
// time.
template <class PlainTextsOf, class FormText>
void expect_same_texts(int32_t first, int32_t last, PlainTextsOf plain_texts, FormText form_text)
{
    for (int32_t low = first; low <= last; low += counts_together) {
        PlainCounts counts;
        for (int a = 0; a < counts_together; a++)
            counts[a] = std::min(low + a, last);
        const PlainTexts want = plain_texts(counts);
        for (int a = 0; a < counts_together && low + a <= last; a++)
            ASSERT_EQ(form_text(counts[a]), want[a]) << "n=" << counts[a];
    }
}

}  // namespace pitest
