// What the progress line of every form is tested with: one table of line
// texts for each form's formatter, a recorder for each form's step observer
// with the checks its reports must pass, and the batches test written once
// (expect_batches_told), which each form's progress_test calls with its
// observed run and its plan of batches.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "kept_results.h"

struct progress_line_case {
    int32_t done;
    int32_t total;
    double elapsed;
    const char *text;
};

inline void PrintTo(const progress_line_case &c, std::ostream *os)
{
    *os << c.done << " of " << c.total << " after " << c.elapsed;
}

inline const progress_line_case progress_line_cases[] = {
    {12288, 80000, 3.4, "pi: 12,288 of 80,000 steps, 0:03 elapsed, about 0:19 left"},
    {999, 1000, 59.5, "pi: 999 of 1,000 steps, 1:00 elapsed, about 0:00 left"},  // rounded up to the minute
    {1000000, 16953818, 3725, "pi: 1,000,000 of 16,953,818 steps, 1:02:05 elapsed, about 16:30:28 left"},
    {2, 3, 7199.6, "pi: 2 of 3 steps, 2:00:00 elapsed, about 1:00:00 left"},
    {5000, 4000, 10, "pi: 4,000 of 4,000 steps, 0:10 elapsed, about 0:00 left"},  // the steps past the count
    {0, 100, 1.2, "pi: 0 of 100 steps, 0:01 elapsed"},                            // no estimate yet
    {-5, 100, 2, "pi: 0 of 100 steps, 0:02 elapsed"},                             // a negative count as none
    // Times beyond any run are held at a billion seconds.
    {1, 16953818, 1e300, "pi: 1 of 16,953,818 steps, 277777:46:40 elapsed, about 277777:46:40 left"},
    {16953817, 16953818, 1e9, "pi: 16,953,817 of 16,953,818 steps, 277777:46:40 elapsed, about 0:59 left"},
    // Counts of 13 characters: the longest line fills the text exactly.
    {1000000000, std::numeric_limits<int32_t>::max(), 1e9,
     "pi: 1,000,000,000 of 2,147,483,647 steps, 277777:46:40 elapsed, about 277777:46:40 left"},
    {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(), 0.4,
     "pi: 2,147,483,647 of 2,147,483,647 steps, 0:00 elapsed, about 0:00 left"},
};

// The line that format (a form's progress_line_text) makes for c.
template <class formatter>
void expect_progress_line(formatter format, const progress_line_case &c)
{
    const auto line = format(c.done, c.total, c.elapsed);
    ASSERT_LE(line.length, line.chars.size());
    EXPECT_EQ(std::string(line.view()), c.text);
}

// Records what a form's step observer is told, report after report.
struct step_recorder {
    struct report {
        double steps_done;
        bool batch_end;
    };
    std::vector<report> told;         // every report, in order
    std::vector<int32_t> batch_ends;  // the steps done after each batch

    static void observe(void *context, double steps_done, bool batch_end)
    {
        auto *recorder = static_cast<step_recorder *>(context);
        recorder->told.push_back({steps_done, batch_end});
        if (batch_end)
            recorder->batch_ends.push_back(static_cast<int32_t>(steps_done));
    }

    // Batch ends are whole steps, and a report within a batch lies above the
    // end of the batch before it and below the end of its own, at or above
    // the report before it. Returns the number of reports within batches.
    std::size_t expect_reports_rise() const
    {
        std::size_t within = 0;
        std::size_t batch = 0;  // the batch the next report belongs to
        double last = 0;
        for (const report &r : told) {
            if (r.batch_end) {
                EXPECT_EQ(r.steps_done, static_cast<double>(batch_ends[batch])) << "batch " << batch;
                batch++;
            } else if (batch == batch_ends.size()) {
                ADD_FAILURE() << "a report of " << r.steps_done << " steps after the last batch";
            } else {
                within++;
                EXPECT_GE(r.steps_done, last) << "batch " << batch;
                EXPECT_GT(r.steps_done, batch == 0 ? 0 : batch_ends[batch - 1]) << "batch " << batch;
                EXPECT_LT(r.steps_done, batch_ends[batch]) << "batch " << batch;
            }
            last = r.steps_done;
        }
        return within;
    }
};

// How a form's run cuts its steps into batches: each batch runs
// min(max_batch_steps, the steps left) steps, at least one, until the steps
// the run must make are done.
struct batch_plan {
    int32_t max_batch_steps;  // the form's
    int32_t steps;            // the steps the batches are cut from
    int32_t required;         // the steps the run must make at least
    bool more_allowed;        // whether batches of one step may follow (a generator asked for more digits)
};

// plain(n), the text of a run without an observer. A build whose tests run
// under an emulator or the sanitizers takes it from the run's shared folder
// where a native build of the same test program kept it (kept_results.h):
// the same source, exact, gives the same text there in a fraction of the
// time, and that build's own texts are held to the plain spigot by its
// differential tests. Texts of fewer than 1,000 digits are not kept.
template <class Plain>
auto plain_text(Plain plain, int32_t n)
{
    using text_type = std::remove_cvref_t<decltype(plain(n))>;
    using unit = typename text_type::value_type;
    const bool shared = pitest::writes_shared_runs() || pitest::reads_shared_runs();
    const std::filesystem::path file =
        n >= 1000 && shared ? pitest::kept_file(pitest::kept_kind::program_shared, "plain_text_" + std::to_string(n))
                            : std::filesystem::path();
    std::string bytes;
    if (pitest::reads_shared_runs() && !file.empty() && pitest::read_kept(file, bytes) &&
        bytes.size() % sizeof(unit) == 0) {
        text_type text(bytes.size() / sizeof(unit), unit{});
        std::memcpy(text.data(), bytes.data(), bytes.size());
        return text;
    }
    text_type text = plain(n);
    if (pitest::writes_shared_runs() && !file.empty())
        pitest::keep(file, text.data(), text.size() * sizeof(unit));
    return text;
}

// The batches test of every form: a run of n digits with a step_recorder as
// its observer (observed(n, observe, context)) gives the text of a run
// without one (plain(n)), and the recorder hears of every batch as the plan
// cuts them; the reports within a batch rise between its ends, and a batch
// over thousands of cells (n >= 9000) reports between its blocks (sweeps).
template <class Observed, class Plain>
void expect_batches_told(int32_t n, Observed observed, Plain plain, const batch_plan &plan)
{
    step_recorder observer;
    const auto text = observed(n, step_recorder::observe, &observer);
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(text)>, std::string>) {
        EXPECT_EQ(text, plain_text(plain, n));
    } else {
        EXPECT_TRUE(text == plain_text(plain, n));
    }
    int32_t done = 0;
    for (std::size_t i = 0; i < observer.batch_ends.size(); i++) {
        ASSERT_TRUE(plan.more_allowed || done < plan.steps) << "batch " << i << " after all " << plan.steps << " steps";
        ASSERT_EQ(observer.batch_ends[i], done + std::min(plan.max_batch_steps, std::max(plan.steps - done, 1)))
            << "batch " << i;
        done = observer.batch_ends[i];
    }
    EXPECT_GE(done, plan.required);
    const std::size_t within = observer.expect_reports_rise();
    if (n >= 9000) {
        EXPECT_GT(within, 0u);
    }
}

// A recorded run of the buffer form at 150,000 digits on a machine with
// AVX-512, at the end of each batch (of 4,096 steps in that build): seconds
// since the start, steps done.
// Every step sweeps the whole remainder array, so a step costs the same at
// the start as at the end, and the time left is the time so far scaled by
// the steps left over the steps done.
struct recorded_point {
    double elapsed;
    int32_t done;
};
constexpr int32_t recorded_total = 150000;
inline const recorded_point recorded_run[] = {
    {0.16, 4096},   {0.31, 8192},   {0.47, 12288},  {0.63, 16384},  {0.79, 20480},   {0.97, 24576},
    {1.14, 28672},  {1.31, 32768},  {1.49, 36864},  {1.66, 40960},  {1.83, 45056},   {1.99, 49152},
    {2.17, 53248},  {2.34, 57344},  {2.51, 61440},  {2.69, 65536},  {2.86, 69632},   {3.04, 73728},
    {3.21, 77824},  {3.38, 81920},  {3.55, 86016},  {3.73, 90112},  {3.89, 94208},   {4.06, 98304},
    {4.22, 102400}, {4.39, 106496}, {4.56, 110592}, {4.73, 114688}, {4.90, 118784},  {5.07, 122880},
    {5.25, 126976}, {5.42, 131072}, {5.60, 135168}, {5.78, 139264}, {5.95, 143360},  {6.13, 147456},
    {6.24, 150000}};

// The seconds of "about h:mm:ss left" or "about m:ss left" in a line, -1 for none.
inline double seconds_left(const std::string &line)
{
    const std::size_t at = line.find("about ");
    if (at == std::string::npos)
        return -1;
    double seconds = 0;
    std::size_t i = at + 6;
    for (int field = 0; i < line.size() && line[i] != ' '; field++) {
        std::size_t end = i;
        while (end < line.size() && line[end] >= '0' && line[end] <= '9')
            end++;
        seconds = seconds * 60 + std::stod(line.substr(i, end - i));
        i = end < line.size() && line[end] == ':' ? end + 1 : end;
    }
    return seconds;
}

// From the second second on, each line's estimate lies within a quarter of
// the time the recorded run still took (and half a second, the rounding of
// the line), while a second or more was left.
template <class formatter>
void expect_estimates_of_recorded_run(formatter format)
{
    const double end = recorded_run[std::size(recorded_run) - 1].elapsed;
    int checked = 0;
    for (const recorded_point &p : recorded_run) {
        const double left = end - p.elapsed;
        if (p.elapsed < 2 || left < 1)
            continue;
        const auto line = format(p.done, recorded_total, p.elapsed);
        const double estimate = seconds_left(std::string(line.view()));
        EXPECT_NEAR(estimate, left, 0.25 * left + 0.5) << std::string(line.view());
        checked++;
    }
    EXPECT_GT(checked, 10);
}
