// figures: writes every measured figure of README.md, docs/ and the manual
// pages from one results file of bench/record (and the times of .ci/run
// from the newest run of each processor count that bench/record-ci
// recorded in docs/results/ci, and the NEON estimates of bench/mca from the
// newest file of docs/results/mca, the counts at which the forms' texts are
// not π's digits from the newest file of docs/results/digits, written by
// bench/digits), and draws docs/growth.svg, the time against N, from the
// results file; or checks that they hold what they give.
//
// usage: figures [--check] SOURCE_DIR [RESULTS_FILE]
//
// RESULTS_FILE defaults to the last file of SOURCE_DIR/docs/results in name
// order (the names start with the date and time of the run). A figure lives
// in a rendered region of a document:
//   Markdown      <!-- r:NAME -->TEXT<!-- /r -->  within one line, or the
//                 two markers on lines of their own around whole lines;
//   manual page   .\" r:NAME  and  .\" /r  on lines of their own.
// Without --check the regions are rewritten in place; with it nothing is
// written and every region whose text differs from the render is named (and
// the picture, where it is not the render), exit code 1. A region of an
// unknown name, a marker left open, a document missing or a region that no
// document shows is an error (exit code 2).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "buffer/sweep_paths.h"  // max_digit_count
#include "tick_ops.h"

namespace fs = std::filesystem;

namespace {

const char *const forms[] = {"buffer", "stream", "text"};
constexpr long largest = buffer::max_digit_count;

struct failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The records of one run (the format is written down in bench/record).
struct Results {
    std::string file;                            // its path relative to the source folder
    std::map<std::string, std::string> header;   // commit, processor, compiler, started, ...
    std::map<std::string, std::vector<double>> seconds, peak_kb;  // by "KIND NAME N"
    struct Sweep {
        double median, ratio;
    };
    std::map<std::string, Sweep> sweep;          // by the study's path name
    std::vector<std::string> sweep_order;
    struct Rate {
        double total, t1, s1, t2, s2, kb;
    };
    std::map<std::string, Rate> rate;            // by form
    // bench/bound's records: the pipes of each vector set's width, each
    // kernel's row, and the batch functions over the largest count's array.
    struct Pipes {
        tick_ops::counts rates{}, latency{};
    };
    std::map<std::string, Pipes> pipes;          // by set
    std::vector<std::string> pipes_order;
    struct Bound {
        std::string form, set, kind;
        long block, registers, first, end;
        double ns, ghz;
        tick_ops::counts ops{};
        double chain;
        // The least operations of the steady tick by class (multiply, add,
        // shuffle, load, store); none in the rows of runs before it was
        // recorded.
        bool has_least = false;
        std::array<double, 5> least{};
    };
    std::vector<Bound> bounds;
    struct Largest {
        std::string form, set;
        long steps, small_cells, large_cells;
        double small_ns, large_ns;
    };
    std::vector<Largest> largest;                // each form's paths widest first
};

Results read_results(const fs::path &path, const std::string &shown)
{
    std::ifstream in(path);
    if (!in)
        throw failure("cannot read " + path.string());
    Results r;
    r.file = shown;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "quiet" || kind == "peer" || kind == "avx2" || kind == "none") {
            std::string name;
            long n;
            double s, kb;
            if (!(words >> name >> n >> s))
                throw failure(shown + ": bad record: " + line);
            const std::string key = kind + " " + name + " " + std::to_string(n);
            r.seconds[key].push_back(s);
            if (words >> kb)
                r.peak_kb[key].push_back(kb);
        } else if (kind == "sweep") {
            long n;
            double median, least, ratio;
            if (!(words >> n >> median >> least >> ratio))
                throw failure(shown + ": bad record: " + line);
            std::string name, word;
            while (words >> word)
                name += (name.empty() ? "" : " ") + word;
            r.sweep[name] = {median, ratio};
            r.sweep_order.push_back(name);
        } else if (kind == "rate") {
            std::string form;
            long n;
            Results::Rate rate{};
            if (!(words >> form >> n >> rate.total >> rate.t1 >> rate.s1 >> rate.t2 >> rate.s2 >> rate.kb) ||
                rate.t2 <= rate.t1 || rate.s2 <= rate.s1)
                throw failure(shown + ": bad record: " + line);
            r.rate[form] = rate;
        } else if (kind == "clock") {
            // bench/bound's clock at its start and end; each row has its own
        } else if (kind == "pipes") {
            std::string set;
            Results::Pipes p;
            words >> set;
            for (double &v : p.rates)
                words >> v;
            for (int k = 0; k < tick_ops::store; k++)
                words >> p.latency[k];
            if (!words)
                throw failure(shown + ": bad record: " + line);
            r.pipes[set] = p;
            r.pipes_order.push_back(set);
        } else if (kind == "bound") {
            Results::Bound b;
            words >> b.form >> b.set >> b.kind >> b.block >> b.registers >> b.first >> b.end >> b.ns >> b.ghz;
            for (double &v : b.ops)
                words >> v;
            words >> b.chain;
            if (!words || b.registers <= 0 || b.end <= b.first)
                throw failure(shown + ": bad record: " + line);
            std::string rest;
            std::getline(words, rest);
            if (rest.find_first_not_of(" \t") != std::string::npos) {
                std::istringstream least(rest);
                for (double &v : b.least)
                    least >> v;
                std::string more;
                if (!least || least >> more)
                    throw failure(shown + ": bad record: " + line);
                b.has_least = true;
            }
            r.bounds.push_back(b);
        } else if (kind == "largest") {
            Results::Largest x;
            if (!(words >> x.form >> x.set >> x.steps >> x.small_cells >> x.large_cells >> x.small_ns >> x.large_ns))
                throw failure(shown + ": bad record: " + line);
            r.largest.push_back(x);
        } else {
            std::string rest;
            std::getline(words >> std::ws, rest);
            r.header[kind] = rest;
        }
    }
    for (const char *key : {"commit", "processor", "compiler", "started", "finished", "pinning", "load"})
        if (r.header.count(key) == 0)
            throw failure(shown + ": no line '" + key + "'");
    return r;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size();
    return m % 2 ? v[m / 2] : (v[m / 2 - 1] + v[m / 2]) / 2;
}

// The median of the runs of KIND NAME at N; a run the file lacks is an error.
double time_of(const Results &r, const std::string &kind, const std::string &name, long n)
{
    const auto it = r.seconds.find(kind + " " + name + " " + std::to_string(n));
    if (it == r.seconds.end())
        throw failure(r.file + ": no run of " + kind + " " + name + " at " + std::to_string(n));
    return median(it->second);
}

// Whether the file has a run of KIND NAME at N.
bool has_time(const Results &r, const std::string &kind, const std::string &name, long n)
{
    return r.seconds.count(kind + " " + name + " " + std::to_string(n)) != 0;
}

double peak_kb_of(const Results &r, const std::string &name, long n)
{
    const auto it = r.peak_kb.find("quiet " + name + " " + std::to_string(n));
    if (it == r.peak_kb.end())
        throw failure(r.file + ": no peak memory of " + name + " at " + std::to_string(n));
    return median(it->second);
}

const Results::Rate &rate_of(const Results &r, const std::string &form)
{
    const auto it = r.rate.find(form);
    if (it == r.rate.end())
        throw failure(r.file + ": no rate of pi_" + form);
    return it->second;
}

// The time of the whole run at the largest count, at the rate measured.
double largest_seconds(const Results &r, const std::string &form)
{
    const Results::Rate &x = rate_of(r, form);
    return x.total * (x.t2 - x.t1) / (x.s2 - x.s1);
}

// The form's widest vector path over the largest count's array, from
// bench/bound's records; null where the run has none.
const Results::Largest *largest_batch(const Results &r, const std::string &form)
{
    for (const Results::Largest &x : r.largest)
        if (x.form == form)
            return &x;
    return nullptr;
}

// The form's path of SET over the largest count's array; null where the run
// has none.
const Results::Largest *largest_batch(const Results &r, const std::string &form, const std::string &set)
{
    for (const Results::Largest &x : r.largest)
        if (x.form == form && x.set == set)
            return &x;
    return nullptr;
}

// Whether every form has it: the README's largest count then comes from it.
bool largest_measured(const Results &r)
{
    for (const char *f : forms)
        if (largest_batch(r, f) == nullptr)
            return false;
    return true;
}

// The whole run at the largest count: its steps times its cells times the
// cost of an update measured there.
double whole_run_seconds(const Results::Largest &x)
{
    return double(largest) * double(x.large_cells) * x.large_ns * 1e-9;
}

double largest_batch_seconds(const Results &r, const std::string &form)
{
    return whole_run_seconds(*largest_batch(r, form));
}

// The README's time of the largest count: from the cost per update where
// the run measured it, else from the progress line's rate.
double largest_run_seconds(const Results &r, const std::string &form)
{
    return largest_measured(r) ? largest_batch_seconds(r, form) : largest_seconds(r, form);
}

double steps_per_second(const Results &r, const std::string &form)
{
    const Results::Rate &x = rate_of(r, form);
    return (x.s2 - x.s1) / (x.t2 - x.t1);
}

// Cell updates of a run of N digits: N steps over 10N/3 cells.
double updates(long n)
{
    return double(n) * double(10 * n / 3);
}

std::string format(const char *pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string significant(double value, int digits);

// A value as 3.0·10¹⁰: two significant digits and a power of ten.
std::string power_of_ten(double v)
{
    static const char *const superscripts[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    const int e = static_cast<int>(std::floor(std::log10(v)));
    std::string exponent;
    for (const char c : std::to_string(e))
        exponent += c == '-' ? std::string("⁻") : std::string(superscripts[c - '0']);
    return significant(v / std::pow(10.0, e), 2) + "·10" + exponent;
}

// VALUE to SIGNIFICANT significant digits, without an exponent.
std::string significant(double value, int digits)
{
    if (value <= 0)
        return "0";
    const int magnitude = static_cast<int>(std::floor(std::log10(value)));
    const int decimals = std::max(0, digits - 1 - magnitude);
    const double unit = std::pow(10.0, magnitude - digits + 1);
    const double rounded = std::round(value / unit) * unit;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, rounded);
    return text;
}

// Thousands with commas: 1,000,000.
std::string count(double value)
{
    std::string digits = format("%.0f", value);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<std::size_t>(i), 1, ',');
    return digits;
}

// A time as the tables give it: "0.014 s", "1.5 s", "17 s", "2 min 54 s",
// "13 h 50 min".
std::string duration(double seconds, int digits = 2)
{
    if (seconds < 0.01)
        digits = std::min(digits, 2);  // a few milliseconds: the start of the process is most of them
    if (seconds < 59.5)
        return significant(seconds, digits) + " s";
    if (seconds < 3600 - 30) {
        const long whole = std::lround(seconds);
        return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s";
    }
    const long minutes = std::lround(seconds / 60);
    return std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min";
}

// "A to B s" (or "A to B" where the units differ, or "A" where both are A).
std::string span(std::string low, std::string high)
{
    if (low == high)
        return low;
    const bool seconds = low.size() > 2 && high.size() > 2 && low.find("min") == std::string::npos &&
                         high.find("min") == std::string::npos && low.ends_with(" s") && high.ends_with(" s");
    if (seconds)
        low.resize(low.size() - 2);
    return low + " to " + high;
}

// The least and the greatest of a figure over the three forms.
template <class F>
std::pair<double, double> over_forms(F figure)
{
    double low = figure(forms[0]), high = low;
    for (const char *form : forms) {
        low = std::min(low, figure(form));
        high = std::max(high, figure(form));
    }
    return {low, high};
}

std::string quiet_span(const Results &r, long n)
{
    const auto [low, high] = over_forms([&](const char *f) {
        return n == largest ? largest_run_seconds(r, f) : time_of(r, "quiet", f, n);
    });
    return span(duration(low), duration(high));
}

// Bytes of peak resident memory per digit: the growth from 100,000 to
// 1,000,000 digits, so that the program's fixed part is left out.
double bytes_per_digit(const Results &r, const std::string &form)
{
    return (peak_kb_of(r, form, 1000000) - peak_kb_of(r, form, 100000)) * 1024 / 900000;
}

std::string megabytes(double kb)
{
    return significant(kb * 1024 / 1e6, 2);
}

std::string short_date(const Results &r)
{
    return r.header.at("started").substr(0, 10);
}

// The processor's name and family: "AMD EPYC, CPU family 26".
std::string processor(const Results &r)
{
    const std::string &p = r.header.at("processor");
    const std::size_t family = p.find(", ", p.find("CPU family"));
    return p.substr(0, family);
}

// The whole minutes from START to END, both as 2027-01-03T05:25:02Z.
std::string minutes_between(const std::string &start, const std::string &end)
{
    auto seconds = [](const std::string &t) {
        if (t.size() < 19)
            throw failure("not a time: " + t);
        return std::stol(t.substr(8, 2)) * 86400 + std::stol(t.substr(11, 2)) * 3600 +
               std::stol(t.substr(14, 2)) * 60 + std::stol(t.substr(17, 2));
    };
    if (start.substr(0, 7) != end.substr(0, 7))
        throw failure("a run over the turn of a month: " + start + " to " + end);
    return std::to_string(std::lround(double(seconds(end) - seconds(start)) / 60));
}

std::string commit(const Results &r)
{
    const std::string &c = r.header.at("commit");
    return c.substr(0, c.find(' '));
}

// The sentence on the recorded run, for the notes under the tables.
std::string run_note(const Results &r)
{
    return "Recorded by `bench/record` on " + short_date(r) + " (the build of commit " + commit(r) + ", file `" +
           r.file + "`) on " + r.header.at("processor") + "; " + r.header.at("compiler") + ". Every program " +
           "ran alone on a processor of its own, one program at a time, while " +
           r.header.at("load").substr(0, r.header.at("load").find(';')) + ".";
}

// A recorded run of .ci/run (bench/record-ci): each section's wall and
// processor seconds, in the order the run took them.
struct CiRun {
    std::string file;
    std::map<std::string, std::string> header;  // commit, processor, processors, started, command
    struct Section {
        std::string name;
        long wall, cpu;
    };
    std::vector<Section> sections;              // the last one is the whole run, "in all"
};

CiRun read_ci_run(const fs::path &path, const std::string &shown)
{
    std::ifstream in(path);
    if (!in)
        throw failure("cannot read " + path.string());
    CiRun run;
    run.file = shown;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "section") {
            CiRun::Section section;
            if (!(words >> section.wall >> section.cpu))
                throw failure(shown + ": bad record: " + line);
            std::getline(words >> std::ws, section.name);
            run.sections.push_back(section);
        } else {
            std::getline(words >> std::ws, run.header[kind]);
        }
    }
    for (const char *key : {"commit", "processors", "started", "command"})
        if (run.header.count(key) == 0)
            throw failure(shown + ": no line '" + key + "'");
    if (run.sections.empty() || run.sections.back().name != "in all")
        throw failure(shown + ": no section 'in all' last");
    return run;
}

// The newest recorded run of .ci/run for each processor count, fewest
// processors first.
std::vector<CiRun> ci_runs(const fs::path &source)
{
    std::map<long, fs::path> newest;
    const fs::path folder = source / "docs/results/ci";
    if (fs::is_directory(folder))
        for (const auto &entry : fs::directory_iterator(folder)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".txt")
                continue;
            const CiRun run = read_ci_run(entry.path(), "");
            const long processors = std::stol(run.header.at("processors"));
            if (newest.count(processors) == 0 || newest[processors] < entry.path())
                newest[processors] = entry.path();
        }
    if (newest.empty())
        throw failure("no recorded run of .ci/run in " + folder.string());
    std::vector<CiRun> runs;
    for (const auto &[processors, path] : newest)
        runs.push_back(read_ci_run(path, fs::relative(path, fs::absolute(source)).generic_string()));
    return runs;
}

using regions = std::map<std::string, std::string>;

// Where two texts of whole lines part: "line K is 'A', the render gives 'B'".
std::string first_difference(const std::string &old, const std::string &fresh)
{
    std::istringstream a(old), b(fresh);
    std::string x, y;
    for (int line = 1;; line++) {
        const bool more_a = static_cast<bool>(std::getline(a, x)), more_b = static_cast<bool>(std::getline(b, y));
        if (!more_a)
            x = "(nothing)";
        if (!more_b)
            y = "(nothing)";
        if (x != y || !more_a || !more_b)
            return "line " + std::to_string(line) + " of it is '" + x + "', the render gives '" + y + "'";
    }
}

// The widest vector set of the recorded run's processor: "AVX-512".
std::string widest_set(const Results &r)
{
    const std::string &p = r.header.at("processor");
    const std::string key = "widest vector set ";
    const std::size_t at = p.find(key);
    if (at == std::string::npos)
        throw failure(r.file + ": the processor line names no widest vector set");
    return p.substr(at + key.size());
}

// The README's table: each kind of build's times, the span over the three
// quiet programs; "—" where the run has no time of every form.
struct TimesColumn {
    const char *kind;   // the records' kind
    std::string title;
    const char *set;    // bench/bound's path of the largest count, or null
};

std::vector<TimesColumn> times_columns(const Results &r)
{
    return {{"quiet", widest_set(r), "avx512"}, {"avx2", "AVX2", "avx2"}, {"none", "no vector set", nullptr}};
}

const long readme_counts[] = {10000, 30000, 100000, 300000, 1000000};

std::string times_cell(const Results &r, const TimesColumn &c, long n)
{
    if (n == largest) {
        if (c.kind == std::string("quiet"))
            return quiet_span(r, n);
        for (const char *f : forms)
            if (c.set == nullptr || largest_batch(r, f, c.set) == nullptr)
                return "—";
        const auto [low, high] = over_forms([&](const char *f) { return whole_run_seconds(*largest_batch(r, f, c.set)); });
        return span(duration(low), duration(high));
    }
    for (const char *f : forms)
        if (!has_time(r, c.kind, f, n))
            return "—";
    const auto [low, high] = over_forms([&](const char *f) { return time_of(r, c.kind, f, n); });
    return span(duration(low), duration(high));
}

void readme(const Results &r, regions &out)
{
    for (long n : {100000L, 1000000L, largest})
        out["quiet-" + std::to_string(n)] = quiet_span(r, n);
    const auto [bytes_low, bytes_high] = over_forms([&](const char *f) { return bytes_per_digit(r, f); });
    out["bytes-per-digit"] = span(format("%.1f", bytes_low), format("%.1f", bytes_high));

    const std::vector<TimesColumn> columns = times_columns(r);
    std::string first = "on " + processor(r) + ", with " + widest_set(r);
    for (std::size_t c = 1; c < columns.size(); c++)
        if (times_cell(r, columns[c], 100000) != "—")
            first += std::string(c == 1 ? "; 100,000 digits take " : ", ") + times_cell(r, columns[c], 100000) +
                     " with " + columns[c].title;
    out["first-screen"] = first;

    std::string table = "| N |";
    std::string rule = "|---:|";
    for (const TimesColumn &c : columns) {
        table.append(" ").append(c.title).append(" |");
        rule += "---:|";
    }
    table += "\n" + rule + "\n";
    for (long n : readme_counts) {
        table += "| " + count(double(n)) + " |";
        for (const TimesColumn &c : columns)
            table.append(" ").append(times_cell(r, c, n)).append(" |");
        table += "\n";
    }
    table += "| " + count(double(largest)) +
             (largest_measured(r) ? ", the largest (from the cost per update) |" : ", the largest (from the rate) |");
    for (const TimesColumn &c : columns)
        table.append(" ").append(times_cell(r, c, largest)).append(" |");
    table += "\n\nOn " + processor(r) + ": the least to the most of pi_buffer_quiet, pi_stream_quiet and "
             "pi_text_quiet, recorded " + short_date(r) + " (`" + r.file + "`; how: [docs/performance.md]"
             "(docs/performance.md#the-readmes-table)); — not run.";
    out["readme-times"] = table;

    // The detail of that run, for docs/performance.md.
    std::string note = run_note(r) + " 10,000 to 300,000 digits: the median of 3 runs (AVX2 at 300,000 and no "
                       "vector set at 100,000: one run each); 1,000,000: one run each; ";
    if (largest_measured(r)) {
        const auto [low, high] = over_forms([&](const char *f) { return largest_seconds(r, f); });
        note += "the largest count: its steps times its cells times the nanoseconds per cell update of the form's "
                "batch function, measured over an array of that count (bench/bound), the path the programs choose "
                "and, for AVX2, the AVX2 path of the same build (the printing programs' progress lines give " +
                span(duration(low), duration(high)) + " from their rate of steps in the first minute).";
    } else {
        note += "the largest count: the printing program's rate of steps in the first minute of a run, read from "
                "its progress line, times the steps of the whole run (the quiet program computes the same way).";
    }
    out["readme-times-note"] = note;

    double kb_low = 1e30, kb_high = 0, big_low = 1e30, big_high = 0;
    for (const char *f : forms) {
        kb_low = std::min(kb_low, peak_kb_of(r, f, 1000000));
        kb_high = std::max(kb_high, peak_kb_of(r, f, 1000000));
        big_low = std::min(big_low, rate_of(r, f).kb);
        big_high = std::max(big_high, rate_of(r, f).kb);
    }
    std::string memory = "Memory: the remainder array of 10N/3 four-byte cells and the text. Peak resident memory "
                         "grows by";
    for (const char *f : forms)
        memory += std::string(f == forms[2] ? " and " : " ") + format("%.1f", bytes_per_digit(r, f)) +
                  " bytes per digit (pi_" + f + "_quiet" + (f == forms[2] ? ")" : "),");
    memory += " from 100,000 to 1,000,000 digits; it is " + span(megabytes(kb_low), megabytes(kb_high)) +
              " MB at 1,000,000 digits, and " + span(megabytes(big_low), megabytes(big_high)) +
              " MB in the first minute at the largest count, when the whole array is in use.";
    out["readme-memory"] = memory;
}

// A count of operations as short as it is exact to two decimals: 4, 1.12.
std::string ops_figure(double v)
{
    std::string text = format("%.2f", v);
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

// The float blocks' registers of each x86-64 set, from bench/bound's rows:
// "12 with AVX-512 and AVX2; with SSE2 8 in buffer and text, 10 in stream".
std::string float_registers(const Results &r)
{
    std::vector<std::pair<std::string, std::map<std::string, long>>> sets;  // set, registers by form
    for (const Results::Bound &b : r.bounds) {
        if (b.kind != "float")
            continue;
        auto it = std::find_if(sets.begin(), sets.end(), [&](const auto &s) { return s.first == b.set; });
        if (it == sets.end())
            it = sets.insert(sets.end(), {b.set, {}});
        it->second[b.form] = b.registers;
    }
    auto name = [](const std::string &set) {
        return set == "avx512" ? std::string("AVX-512") : set == "avx2" ? std::string("AVX2") : set == "sse2" ? std::string("SSE2") : set;
    };
    std::string same, mixed;
    long same_count = -1;
    std::vector<std::string> same_sets;
    for (const auto &[set, by_form] : sets) {
        std::map<long, std::vector<std::string>> forms_of;  // registers: the forms that take them
        for (const auto &[form, n] : by_form)
            forms_of[n].push_back(form);
        if (forms_of.size() == 1 && (same_count == -1 || same_count == forms_of.begin()->first)) {
            same_count = forms_of.begin()->first;
            same_sets.push_back(name(set));
            continue;
        }
        mixed += "; with " + name(set);
        bool first = true;
        for (const auto &[n, list] : forms_of) {
            mixed += std::string(first ? " " : ", ") + std::to_string(n) + " in ";
            first = false;
            for (std::size_t i = 0; i < list.size(); i++)
                mixed += (i == 0 ? "" : " and ") + list[i];
        }
    }
    if (same_count == -1)
        throw failure(r.file + ": no bound rows of float blocks");
    for (std::size_t i = 0; i < same_sets.size(); i++)
        same += (i == 0 ? "" : i + 1 == same_sets.size() ? " and " : ", ") + same_sets[i];
    return std::to_string(same_count) + " with " + same + mixed;
}

// bench/bound's table: the pipes of this core, then each kernel's cycles
// per update against the bound of its steady tick.
void bound_table(const Results &r, regions &out)
{
    std::string table = "| set | FMA, multiply | integer multiply | floating add | integer add, logic | shuffle | "
                        "permute | load | store |\n|---|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const std::string &set : r.pipes_order) {
        const Results::Pipes &p = r.pipes.at(set);
        table += "| " + set + " |";
        for (int k = 0; k < tick_ops::kinds; k++) {
            table.append(" ").append(format("%.1f", p.rates[k]));
            if (k != tick_ops::store)
                table.append(" (").append(format("%.0f", p.latency[k])).append(")");
            table.append(" |");
        }
        table += "\n";
    }
    table += "\nOps per cycle of each kind, in brackets the latency in cycles (load: a store and a load of the same "
             "place).\n\n";
    table += "| form | set | block | ns per update | cycles per update | per register and tick: multiply, add, "
             "shuffle, load, store | bound per tick: pipes, chain | set by | bound per update | % of bound | "
             "least per update | % of least |\n"
             "|---|---|---|---:|---:|---|---:|---|---:|---:|---:|---:|\n";
    for (const Results::Bound &b : r.bounds) {
        const auto pipes = r.pipes.find(b.set);
        if (pipes == r.pipes.end())
            throw failure(r.file + ": no pipes of " + b.set + " for the bound of " + b.form);
        const double cycles = b.ns * b.ghz;
        table += "| " + b.form + " | " + b.set + " | " + b.kind + ", " + std::to_string(b.block) + " cells | " +
                 format("%.4f", b.ns) + " | " + format("%.3f", cycles) + " |";
        // The least cycles per update: the pipes' for the fewest operations
        // the tick needs.
        std::string least = " | |";
        if (b.has_least) {
            const double cycles_least =
                tick_ops::bound_of(tick_ops::least_ops(b.kind == "int32", b.least), pipes->second.rates).cycles /
                double(b.block);
            least = " " + format("%.3f", cycles_least) + " | " + format("%.0f", 100 * cycles_least / cycles) + " % |";
        }
        if (b.chain < 0) {
            table += " no steady tick found | | | | |" + least + "\n";
            continue;
        }
        const double n = double(b.registers);
        table += " " + ops_figure((b.ops[tick_ops::fma] + b.ops[tick_ops::imul]) / n) + ", " + ops_figure((b.ops[tick_ops::fadd] + b.ops[tick_ops::alu]) / n) +
                 ", " + ops_figure((b.ops[tick_ops::shuffle] + b.ops[tick_ops::permute]) / n) + ", " + ops_figure(b.ops[tick_ops::load] / n) + ", " +
                 ops_figure(b.ops[tick_ops::store] / n) + " |";
        const tick_ops::bound pipe = tick_ops::bound_of(b.ops, pipes->second.rates);
        const double most = std::max(pipe.cycles, b.chain);
        table += " " + format("%.1f", pipe.cycles) + ", " + format("%.1f", b.chain) + " | " +
                 (b.chain > pipe.cycles ? std::string("chain") : std::string(pipe.group)) + " | " +
                 format("%.3f", most / double(b.block)) + " | " + format("%.0f", 100 * most / double(b.block) / cycles) +
                 " % |" + least + "\n";
    }
    table += "\n" + run_note(r) +
             " bench/bound: nanoseconds per update of the batch function, best of 5 batches of 16,384 steps, "
             "float blocks over the array of 30,000 digits, the blocks above them over about 160,000 cells above "
             "the float range (the difference of two arrays); cycles at the clock it measured for each row "
             "(a chain of dependent scalar adds).";
    out["bound"] = table;
    out["float-registers"] = float_registers(r);
}

// bench/bound's batches over the largest count's array beside those over
// 1,000,000 digits' array.
void largest_batches(const Results &r, regions &out)
{
    std::string table = "| form | path | steps per batch | 1,000,000 digits' array | the largest count's array | "
                        "ratio | whole run at that cost |\n|---|---|---:|---:|---:|---:|---:|\n";
    for (const Results::Largest &x : r.largest)
        table += "| " + x.form + " | " + x.set + " | " + count(double(x.steps)) + " | " + format("%.4f", x.small_ns) +
                 " ns | " + format("%.4f", x.large_ns) + " ns | " + format("%.3f", x.large_ns / x.small_ns) + " | " +
                 duration(whole_run_seconds(x)) + " |\n";
    const Results::Largest &first = r.largest.front();
    table += "\n" + run_note(r) + " bench/bound: nanoseconds per cell update of each form's vector paths, widest "
             "first (the first is the one the programs choose), over a random valid state of " +
             count(double(first.small_cells)) + " cells and of " + count(double(first.large_cells)) +
             "; the widest path the best of 2 batches (3 over the smaller array), the others one batch (2 over the "
             "smaller).";
    out["largest-batch"] = table;
}

void performance(const Results &r, regions &out)
{
    std::string growth = "| N | pi_buffer_quiet | pi_stream_quiet | pi_text_quiet | N² factor |\n"
                         "|---:|---:|---:|---:|---:|\n";
    long before = 0;
    for (long n : {30000L, 100000L, 300000L, 1000000L}) {
        growth += "| " + count(double(n)) + " |";
        for (const char *f : forms) {
            const double t = time_of(r, "quiet", f, n);
            growth += std::string(" ") + duration(t, 3);
            if (before != 0)
                growth += ", ×" + significant(t / time_of(r, "quiet", f, before), 3);
            growth += " (" + format("%.3f", t / updates(n) * 1e9) + " ns) |";
        }
        growth += before != 0 ? " ×" + significant(updates(n) / updates(before), 3) + " |\n" : " |\n";
        before = n;
    }
    growth += "\n" + run_note(r) + " The median of 3 runs; 1,000,000 digits: one run each.";
    out["growth"] = growth;
    const auto [low, high] =
        over_forms([&](const char *f) { return time_of(r, "quiet", f, 1000000) / time_of(r, "quiet", f, 100000); });
    out["growth-ratio"] = span(format("%.0f", low), format("%.0f", high));

    std::string rates = "| program | steps per second | whole run (" + count(double(largest)) + " steps) |\n|---|---:|---:|\n";
    for (const char *f : forms)
        rates += std::string("| pi_") + f + " | " + count(steps_per_second(r, f)) + " | " +
                 duration(largest_seconds(r, f)) + " |\n";
    rates += "\nThe rate is that of the run's first minute (from 5 seconds after the start to the last line "
             "before it was stopped), of the same run as the README's table.";
    out["largest"] = rates;
    if (!r.largest.empty())
        largest_batches(r, out);
    if (!r.bounds.empty())
        bound_table(r, out);

    // The benchmark: the quiet programs against the two others.
    std::string bench = "| N | plain loop | radix 10⁴ | pi_buffer_quiet | pi_stream_quiet | pi_text_quiet |\n"
                        "|---:|---:|---:|---:|---:|---:|\n";
    for (long n : {1000L, 3000L, 10000L, 30000L, 100000L}) {
        const bool plain = n <= 30000;
        const double base = plain ? time_of(r, "peer", "plain", n) : 0;
        auto cell = [&](double t) {
            return duration(t, 3) + (plain ? " (" + significant(t / base, 2) + ")" : "");
        };
        bench += "| " + count(double(n)) + " | " + (plain ? duration(base, 3) : "—") + " | " +
                 cell(time_of(r, "peer", "radix10k", n)) + " |";
        for (const char *f : forms)
            bench += std::string(" ") + cell(time_of(r, "quiet", f, n)) + " |";
        bench += "\n";
    }
    bench += "\n" + run_note(r) + " The median of 3 runs, 15 at 3,000 digits and fewer; in brackets the time "
                                  "relative to the plain loop.";
    out["benchmark"] = bench;
    const auto [ups_low, ups_high] = over_forms([&](const char *f) { return updates(30000) / time_of(r, "quiet", f, 30000); });
    out["updates-30000"] = span(power_of_ten(ups_low), power_of_ten(ups_high));
    out["ns-30000"] = span(significant(1e9 / ups_high, 2), significant(1e9 / ups_low, 2));
    out["plain-ns-30000"] = significant(time_of(r, "peer", "plain", 30000) / updates(30000) * 1e9, 2);
    // The plain loop's cost per update is that of its division, at every N.
    const double plain_100000 = time_of(r, "peer", "plain", 30000) / updates(30000) * updates(100000);
    out["plain-100000"] = plain_100000 < 90 ? duration(plain_100000) : format("%.0f minutes", plain_100000 / 60);

    std::string study = "| path | buffer | stream | text |\n|---|---:|---:|---:|\n";
    const auto plain = r.sweep.find("plain");
    if (plain == r.sweep.end())
        throw failure(r.file + ": no sweep_study run");
    study += "| plain loop | " + format("%.3f", plain->second.median) + " | | |\n";
    std::vector<std::string> paths;
    for (const std::string &name : r.sweep_order) {
        const std::size_t space = name.find(' ');
        if (space != std::string::npos &&
            std::find(paths.begin(), paths.end(), name.substr(space + 1)) == paths.end())
            paths.push_back(name.substr(space + 1));
    }
    for (const std::string &path : paths) {
        study += "| " + path + " |";
        for (const char *f : forms) {
            const auto it = r.sweep.find(std::string(f) + " " + path);
            study += it == r.sweep.end()
                         ? " — |"
                         : std::string(" ") + format("%.3f", it->second.median) + " (" + format("%.3f", it->second.ratio) + ") |";
        }
        study += "\n";
    }
    study += "\n" + run_note(r) + " Median nanoseconds per cell update of 5 runs at N = 10,000, in brackets "
                                  "the ratio to the plain loop.";
    out["sweep-study"] = study;
    const auto [avx2_low, avx2_high] = over_forms([&](const char *f) {
        return time_of(r, "avx2", f, 100000) / time_of(r, "quiet", f, 100000);
    });
    out["record-minutes"] = minutes_between(r.header.at("started"), r.header.at("finished"));
    out["avx2-100000"] = span(significant(avx2_low, 2), significant(avx2_high, 2));
}

// The first paragraph of a manual page's CAVEATS.
void manual(const Results &r, regions &out)
{
    for (const char *f : forms) {
        const std::string name = std::string("pi_") + f + "_quiet";
        out[std::string("caveats-") + f] =
            "The time grows as the square of\n.Ar #DIGITS :\nten times the digits take a hundred times as long "
            "or more, and memory grows\nas\n.Ar #DIGITS ,\nabout " +
            format("%.0f", bytes_per_digit(r, f)) + " bytes per digit.\nOn the processor of the project's recorded timings (" + processor(r) +
            "),\nwith the AVX2 kernels (a build without AVX\\-512),\n.Nm " + name + "\ntook " +
            duration(time_of(r, "avx2", f, 30000)) + " for 30,000 digits and " +
            duration(time_of(r, "avx2", f, 100000)) + " for 100,000;\nwith its AVX\\-512 kernels it took " +
            duration(time_of(r, "quiet", f, 30000)) + " and " + duration(time_of(r, "quiet", f, 100000)) +
            ",\nalone on one processor\n(measured " + short_date(r) + ").";
    }
}

// docs/building-and-testing.md: how long .ci/run takes, section by section,
// on each processor count recorded.
void continuous_integration(const std::vector<CiRun> &runs, regions &out)
{
    const auto minutes = [](long seconds) { return duration(static_cast<double>(seconds)); };
    std::string table = "| section |";
    std::string rule = "|---|";
    for (const CiRun &run : runs) {
        table.append(" ").append(run.header.at("processors")).append(" processors, commit ");
        table.append(run.header.at("commit").substr(0, 7)).append(" |");
        rule.append("---|");
    }
    table.append("\n").append(rule).append("\n");
    for (const CiRun::Section &section : runs.front().sections) {
        table.append("| ").append(section.name).append(" |");
        for (const CiRun &run : runs) {
            const auto found = std::find_if(run.sections.begin(), run.sections.end(),
                                            [&](const CiRun::Section &s) { return s.name == section.name; });
            if (found == run.sections.end()) {
                table.append(" |");
                continue;
            }
            table.append(" ").append(minutes(found->wall)).append(", ");
            table.append(count(static_cast<double>(found->cpu))).append(" processor-s |");
        }
        table.append("\n");
    }
    out["ci-times"] = table;
    std::string summary;
    for (const CiRun &run : runs) {
        if (!summary.empty())
            summary.append("; ");
        summary.append(minutes(run.sections.back().wall)).append(" on ").append(run.header.at("processors"));
        summary.append(" processors (`").append(run.header.at("command")).append("`, commit ");
        summary.append(run.header.at("commit").substr(0, 7)).append(", ").append(run.header.at("started").substr(0, 10));
        summary.append(")");
    }
    out["ci-summary"] = summary;
}

std::string slurp(const fs::path &path);

// The README's quick start: how long the README's test command took, from
// the newest recorded run of .ci/run of each processor count.
void ci_quick_start(const std::vector<CiRun> &runs, regions &out)
{
    std::string text;
    for (const CiRun &run : runs) {
        const auto found = std::find_if(run.sections.begin(), run.sections.end(), [](const CiRun::Section &s) {
            return s.name.find("the README's test command") != std::string::npos;
        });
        if (found == run.sections.end())
            throw failure(run.file + ": no section of the README's test command");
        if (!text.empty())
            text += ", ";
        text += duration(static_cast<double>(found->wall)) + " on " + run.header.at("processors") + " processors";
    }
    out["ci-quick"] = text;
}

// A number of digits as the documents write it, from a count of cells: the
// count whose array of 10N/3 cells ends at that cell.
std::string digits_of_cells(long last_cell)
{
    return count(std::round(0.3 * double(last_cell + 1)));
}

// The span of the kernels' float ranges in digits, from the one table that
// gives them: "Float ranges." in docs/design.md (its first number in each
// cell of the rows under it).
void float_range(const fs::path &source, regions &out)
{
    std::istringstream in(slurp(source / "docs/design.md"));
    long low = 0, high = 0;
    bool in_table = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("**Float ranges.**")) {
            in_table = true;
            continue;
        }
        if (!in_table)
            continue;
        if (line.starts_with("| set ") || line.starts_with("|---"))
            continue;
        if (!line.starts_with("| ")) {
            if (low != 0)
                break;
            continue;
        }
        std::istringstream cells(line);
        std::string cell;
        std::getline(cells, cell, '|');
        std::getline(cells, cell, '|');  // the set
        while (std::getline(cells, cell, '|')) {
            std::string digits;
            for (char c : cell) {
                if (c >= '0' && c <= '9')
                    digits += c;
                else if (c != ',' && c != ' ' && !digits.empty())
                    break;
            }
            if (digits.empty())
                continue;
            const long last = std::stol(digits);
            low = low == 0 ? last : std::min(low, last);
            high = std::max(high, last);
        }
    }
    if (low == 0)
        throw failure("docs/design.md: no table of float ranges under **Float ranges.**");
    out["float-range-digits"] = span(digits_of_cells(low), digits_of_cells(high));
}

// The counts of bench/digits's newest record at which a printing program's
// text is not "0" and π's first N digits.
struct DigitRun {
    std::string file;
    std::map<std::string, std::string> header;
    long limit = 0;
    struct Departure {
        long n, characters, agreeing;
    };
    std::map<std::string, std::vector<Departure>> by_form;
};

DigitRun digit_run(const fs::path &source)
{
    const fs::path folder = source / "docs/results/digits";
    fs::path newest;
    if (fs::is_directory(folder))
        for (const auto &entry : fs::directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().extension() == ".txt" && newest < entry.path())
                newest = entry.path();
    if (newest.empty())
        throw failure("no record of bench/digits in " + folder.string());
    DigitRun run;
    run.file = fs::relative(newest, fs::absolute(source)).generic_string();
    std::istringstream in(slurp(newest));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "differs") {
            std::string form;
            DigitRun::Departure d{};
            if (!(words >> form >> d.n >> d.characters >> d.agreeing) || d.agreeing > d.characters ||
                d.agreeing > d.n + 1 || std::find(std::begin(forms), std::end(forms), form) == std::end(forms))
                throw failure(run.file + ": bad record: " + line);
            run.by_form[form].push_back(d);
        } else {
            std::getline(words >> std::ws, run.header[kind]);
        }
    }
    if (run.header.count("limit") == 0 || run.header.count("commit") == 0)
        throw failure(run.file + ": no line 'limit' or 'commit'");
    run.limit = std::stol(run.header.at("limit"));
    return run;
}

// What a form's departures come to: how many, the most characters missing
// at the end, the most of the N + 1 characters that are not π's.
struct DepartureSummary {
    std::size_t counts = 0, shorter = 0;
    long most_short = 0, most_wrong = 0;
};

DepartureSummary summary_of(const std::vector<DigitRun::Departure> &list)
{
    DepartureSummary s;
    s.counts = list.size();
    for (const DigitRun::Departure &d : list) {
        if (d.characters < d.n + 1)
            s.shorter++;
        s.most_short = std::max(s.most_short, d.n + 1 - d.characters);
        s.most_wrong = std::max(s.most_wrong, d.n + 1 - d.agreeing);
    }
    return s;
}

// "1 and 32", "6, 13, 15, …, 19,998 (2,961 counts)".
std::string count_list(const std::vector<DigitRun::Departure> &list, std::size_t shown)
{
    if (list.empty())
        return "none";
    std::string text;
    const bool all = list.size() <= shown;
    for (std::size_t i = 0; i < list.size() && (all || i < shown - 1); i++) {
        if (i != 0)
            text += all && i + 1 == list.size() ? (list.size() == 2 ? " and " : ", and ") : ", ";
        text += count(double(list[i].n));
    }
    if (!all)
        text += ", …, " + count(double(list.back().n));
    return text;
}

void digit_departures(const DigitRun &run, regions &out)
{
    static const std::vector<DigitRun::Departure> none;
    auto of = [&](const std::string &form) -> const std::vector<DigitRun::Departure> & {
        const auto it = run.by_form.find(form);
        return it == run.by_form.end() ? none : it->second;
    };
    std::string table = "| program | counts at which the text is not π's digits | of them shorter than N + 1 "
                        "characters | characters short, at most | last characters that differ or are missing, at "
                        "most | the counts |\n|---|---:|---:|---:|---:|---|\n";
    for (const char *f : {"stream", "text", "buffer"}) {
        const DepartureSummary s = summary_of(of(f));
        table += std::string("| pi_") + f + " | " + count(double(s.counts)) + " | " + count(double(s.shorter)) +
                 " | " + count(double(s.most_short)) + " | " + count(double(s.most_wrong)) + " | " +
                 count_list(of(f), 12) + " |\n";
    }
    table += "\nEvery count from 0 to " + count(double(run.limit)) + " of the printing programs against "
             "tests/data/pi-digits.txt, by `bench/digits` (file `" + run.file + "`, the build of commit " +
             run.header.at("commit").substr(0, 12) + "); the file lists every count with the length of its text "
             "and of the part that agrees.";
    out["digit-table"] = table;

    std::string sentence = "For every N from 0 to " + count(double(run.limit)) +
                           " the text is `0` and π's first N digits but for ";
    bool first = true;
    for (const char *f : {"stream", "text", "buffer"}) {
        const std::vector<DigitRun::Departure> &list = of(f);
        const DepartureSummary s = summary_of(list);
        sentence += std::string(first ? "" : f == std::string("buffer") ? "; and " : "; ") + "`pi_" + f + "` at " +
                    count(double(s.counts)) + (s.counts == 1 ? " count" : " counts");
        first = false;
        if (s.counts == 0)
            continue;
        if (s.counts <= 5)
            sentence += " (N = " + count_list(list, 5) + ")";
        sentence += s.most_wrong == 1 ? std::string(", in its last character")
                                      : ", in at most its last " + count(double(s.most_wrong)) + " characters";
        if (s.most_short != 0)
            sentence += ", up to " + count(double(s.most_short)) + " of them missing";
    }
    out["digit-sentence"] = sentence + ".";
    out["buffer-fewer"] = count(double(summary_of(of("buffer")).most_short));
    out["buffer-fewer-manual"] = "For every count from 0 to " + count(double(run.limit)) + " that is at most " +
                                 count(double(summary_of(of("buffer")).most_short)) + " characters.";
    out["digit-limit"] = count(double(run.limit));
    double updates_to_limit = 0;
    for (long n = 1; n <= run.limit; n++)
        updates_to_limit += updates(n);
    out["digit-updates"] = updates_to_limit == 0 ? "0" : power_of_ten(updates_to_limit);
}

// The growth picture: each kind of build's quiet programs, time against N
// on log-log axes, as an SVG of plain lines, marks and text.
std::string growth_svg(const Results &r)
{
    struct Series {
        std::string set, form;
        std::vector<std::pair<double, double>> points;  // N, seconds
    };
    std::vector<Series> series;
    const std::vector<TimesColumn> columns = times_columns(r);
    for (const TimesColumn &c : columns)
        for (const char *f : forms) {
            Series s{c.title, f, {}};
            const std::string prefix = std::string(c.kind) + " " + f + " ";
            for (const auto &[key, runs] : r.seconds)
                if (key.starts_with(prefix))
                    s.points.emplace_back(std::stod(key.substr(prefix.size())), median(runs));
            std::sort(s.points.begin(), s.points.end());
            if (!s.points.empty())
                series.push_back(s);
        }
    if (series.empty())
        throw failure(r.file + ": no run of the quiet programs");
    double n_low = 1e30, n_high = 0, t_low = 1e30, t_high = 0;
    for (const Series &s : series)
        for (const auto &[n, t] : s.points) {
            n_low = std::min(n_low, n);
            n_high = std::max(n_high, n);
            t_low = std::min(t_low, t);
            t_high = std::max(t_high, t);
        }
    const int x_first = static_cast<int>(std::floor(std::log10(n_low))), x_last = static_cast<int>(std::ceil(std::log10(n_high)));
    const int y_first = static_cast<int>(std::floor(std::log10(t_low))), y_last = static_cast<int>(std::ceil(std::log10(t_high)));
    const double left = 80, right = 680, top = 50, bottom = 420, width = 720, height = 480;
    auto x = [&](double n) { return left + (std::log10(n) - x_first) / (x_last - x_first) * (right - left); };
    auto y = [&](double t) { return bottom - (std::log10(t) - y_first) / (y_last - y_first) * (bottom - top); };
    auto at = [](double v) { return format("%.1f", v); };
    auto seconds_label = [](int e) {
        if (e < -1)
            return count(std::pow(10.0, e + 3)) + " ms";
        if (e == -1)
            return std::string("0.1 s");
        return count(std::pow(10.0, e)) + " s";
    };
    const char *const colours[] = {"#1f5fb4", "#d9730d", "#2e8b3e"};
    const char *const dashes[] = {"", " stroke-dasharray=\"7 4\"", " stroke-dasharray=\"2 3\""};
    auto mark = [&](std::size_t form, double cx, double cy, const char *colour) {
        if (form == 0)
            return "<circle cx=\"" + at(cx) + "\" cy=\"" + at(cy) + "\" r=\"3.5\" fill=\"" + colour + "\"/>";
        if (form == 1)
            return "<rect x=\"" + at(cx - 3.5) + "\" y=\"" + at(cy - 3.5) + "\" width=\"7\" height=\"7\" fill=\"none\" stroke=\"" +
                   colour + "\" stroke-width=\"1.5\"/>";
        return "<path d=\"M" + at(cx) + " " + at(cy - 4.5) + " L" + at(cx + 4) + " " + at(cy + 3) + " L" + at(cx - 4) + " " +
               at(cy + 3) + " Z\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"1.5\"/>";
    };

    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + at(width) + "\" height=\"" + at(height) +
                      "\" viewBox=\"0 0 " + at(width) + " " + at(height) + "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg += "<text x=\"" + at(width / 2) + "\" y=\"20\" text-anchor=\"middle\" font-size=\"14\">The quiet programs' time "
           "against N on " + processor(r) + "</text>\n";
    svg += "<text x=\"" + at(width / 2) + "\" y=\"38\" text-anchor=\"middle\" font-size=\"11\" fill=\"#555\">" + r.file +
           ", recorded " + short_date(r) + "</text>\n";
    for (int e = x_first; e <= x_last; e++) {
        const double gx = x(std::pow(10.0, e));
        svg += "<line x1=\"" + at(gx) + "\" y1=\"" + at(top) + "\" x2=\"" + at(gx) + "\" y2=\"" + at(bottom) +
               "\" stroke=\"#ddd\"/>\n";
        svg += "<text x=\"" + at(gx) + "\" y=\"" + at(bottom + 18) + "\" text-anchor=\"middle\">" +
               count(std::pow(10.0, e)) + "</text>\n";
    }
    for (int e = y_first; e <= y_last; e++) {
        const double gy = y(std::pow(10.0, e));
        svg += "<line x1=\"" + at(left) + "\" y1=\"" + at(gy) + "\" x2=\"" + at(right) + "\" y2=\"" + at(gy) +
               "\" stroke=\"#ddd\"/>\n";
        svg += "<text x=\"" + at(left - 6) + "\" y=\"" + at(gy + 4) + "\" text-anchor=\"end\">" + seconds_label(e) + "</text>\n";
    }
    svg += "<rect x=\"" + at(left) + "\" y=\"" + at(top) + "\" width=\"" + at(right - left) + "\" height=\"" +
           at(bottom - top) + "\" fill=\"none\" stroke=\"#444\"/>\n";
    svg += "<text x=\"" + at((left + right) / 2) + "\" y=\"" + at(bottom + 40) +
           "\" text-anchor=\"middle\">N, digits (log scale)</text>\n";
    svg += "<text x=\"18\" y=\"" + at((top + bottom) / 2) + "\" text-anchor=\"middle\" transform=\"rotate(-90 18 " +
           at((top + bottom) / 2) + ")\">wall-clock time (log scale)</text>\n";
    // N² through the first series at 10,000 digits (below, the start of the
    // process is much of the time): where the times bend away from it, the
    // array has outgrown the float range.
    {
        const auto &front = series.front().points;
        const auto anchor = std::find_if(front.begin(), front.end(), [](const auto &p) { return p.first >= 10000; });
        const auto [n0, t0] = anchor == front.end() ? front.front() : *anchor;
        const double n1 = std::pow(10.0, x_last), t1 = std::min(t0 * (n1 / n0) * (n1 / n0), std::pow(10.0, y_last));
        const double n_end = n0 * std::sqrt(t1 / t0);
        svg += "<line x1=\"" + at(x(n0)) + "\" y1=\"" + at(y(t0)) + "\" x2=\"" + at(x(n_end)) + "\" y2=\"" + at(y(t1)) +
               "\" stroke=\"#888\" stroke-dasharray=\"1 4\"/>\n";
        svg += "<text x=\"" + at(x(n_end) - 6) + "\" y=\"" + at(y(t1) + 14) + "\" text-anchor=\"end\" fill=\"#666\">N²</text>\n";
    }
    for (const Series &s : series) {
        const std::size_t c = static_cast<std::size_t>(
            std::find_if(columns.begin(), columns.end(), [&](const TimesColumn &k) { return k.title == s.set; }) - columns.begin());
        const std::size_t f = static_cast<std::size_t>(std::find(std::begin(forms), std::end(forms), s.form) - std::begin(forms));
        std::string path;
        for (const auto &[n, t] : s.points)
            path += (path.empty() ? "M" : " L") + at(x(n)) + " " + at(y(t));
        svg += "<path d=\"" + path + "\" fill=\"none\" stroke=\"" + colours[c] + "\" stroke-width=\"1.5\"" + dashes[f] + "/>\n";
        for (const auto &[n, t] : s.points)
            svg += mark(f, x(n), y(t), colours[c]) + "\n";
    }
    // The legend: the kinds of build by colour, the forms by mark and line.
    double ly = top;
    for (std::size_t c = 0; c < columns.size(); c++) {
        if (std::none_of(series.begin(), series.end(), [&](const Series &s) { return s.set == columns[c].title; }))
            continue;
        ly += 18;
        svg += "<line x1=\"" + at(left + 14) + "\" y1=\"" + at(ly - 4) + "\" x2=\"" + at(left + 40) + "\" y2=\"" + at(ly - 4) +
               "\" stroke=\"" + colours[c] + "\" stroke-width=\"3\"/>\n";
        svg += "<text x=\"" + at(left + 48) + "\" y=\"" + at(ly) + "\">" + columns[c].title + "</text>\n";
    }
    for (std::size_t f = 0; f < std::size(forms); f++) {
        ly += 18;
        svg += "<line x1=\"" + at(left + 14) + "\" y1=\"" + at(ly - 4) + "\" x2=\"" + at(left + 40) + "\" y2=\"" + at(ly - 4) +
               "\" stroke=\"#444\" stroke-width=\"1.5\"" + dashes[f] + "/>\n";
        svg += mark(f, left + 27, ly - 4, "#444") + "\n";
        svg += "<text x=\"" + at(left + 48) + "\" y=\"" + at(ly) + "\">pi_" + forms[f] + "_quiet</text>\n";
    }
    svg += "</svg>\n";
    return svg;
}

struct Document {
    fs::path path;
    bool manual;
};

// The document with each region's text replaced by the render; names the
// regions that differ in DIFFERENT and those shown in SHOWN.
std::string render(const std::string &shown, const std::string &text, bool manual, const regions &rendered,
                   std::vector<std::string> &different, std::set<std::string> &seen)
{
    const std::string open = manual ? ".\\\" r:" : "<!-- r:";
    const std::string open_end = manual ? "" : " -->";
    const std::string close = manual ? ".\\\" /r" : "<!-- /r -->";
    auto lookup = [&](const std::string &name, int line) -> const std::string & {
        const auto it = rendered.find(name);
        if (it == rendered.end())
            throw failure(shown + ":" + std::to_string(line) + ": no figures named " + name);
        seen.insert(name);
        return it->second;
    };
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::string out;
    for (std::size_t i = 0; i < lines.size(); i++) {
        const std::string &line = lines[i];
        const int number = static_cast<int>(i + 1);
        if (line.starts_with(open) && line.ends_with(open_end) && (manual || line.size() > open.size() + open_end.size()) &&
            (manual || line.find(close) == std::string::npos)) {
            // A block: whole lines up to the closing marker.
            const std::string name = line.substr(open.size(), line.size() - open.size() - open_end.size());
            std::string old;
            std::size_t j = i + 1;
            for (; j < lines.size() && lines[j] != close; j++)
                old += lines[j] + "\n";
            if (j == lines.size())
                throw failure(shown + ":" + std::to_string(number) + ": r:" + name + " is never closed");
            const std::string fresh = lookup(name, number) + "\n";
            if (old != fresh)
                different.push_back(shown + ":" + std::to_string(number) + ": " + name + ", " +
                                    first_difference(old, fresh));
            out += line + "\n" + fresh + close + "\n";
            i = j;
            continue;
        }
        if (manual) {
            out += line + "\n";
            continue;
        }
        // Spans within the line.
        std::string fresh;
        std::size_t at = 0;
        for (;;) {
            const std::size_t start = line.find(open, at);
            if (start == std::string::npos)
                break;
            const std::size_t name_end = line.find(open_end, start + open.size());
            const std::size_t end = name_end == std::string::npos ? name_end : line.find(close, name_end);
            if (end == std::string::npos)
                throw failure(shown + ":" + std::to_string(number) + ": a figure is not closed on its line");
            const std::string name = line.substr(start + open.size(), name_end - start - open.size());
            const std::size_t value = name_end + open_end.size();
            const std::string &figure = lookup(name, number);
            if (line.compare(value, end - value, figure) != 0)
                different.push_back(shown + ":" + std::to_string(number) + ": " + name + " is '" +
                                    line.substr(value, end - value) + "', the render gives '" + figure + "'");
            fresh += line.substr(at, value - at) + figure + close;
            at = end + close.size();
        }
        out += fresh + line.substr(at) + "\n";
    }
    return out;
}

std::string slurp(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw failure("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// docs/performance.md: the NEON kernels' estimated cycles per cell update,
// the first table of the newest file of docs/results/mca (bench/mca
// --record), and the file and commit it came from.
void neon_estimates(const fs::path &source, regions &out)
{
    const fs::path folder = source / "docs/results/mca";
    fs::path newest;
    if (fs::is_directory(folder))
        for (const auto &entry : fs::directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().extension() == ".txt" && newest < entry.path())
                newest = entry.path();
    if (newest.empty())
        throw failure("no estimates of bench/mca in " + folder.string());
    const std::string shown = fs::relative(newest, fs::absolute(source)).generic_string();
    std::istringstream in(slurp(newest));
    std::string table, commit;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("# commit "))
            commit = line.substr(9, 12);
        else if (line.starts_with("|"))
            table += line + "\n";
        else if (!table.empty())
            break;
    }
    if (table.empty() || commit.empty())
        throw failure(shown + ": no table of estimates, or no commit");
    out["neon-estimates"] = table + "\nFrom " + shown + " (commit " + commit + ").";

    // The register counts the estimates are of: "Cells per tick: float
    // 40/40/40, int32 32/32/32", four lanes to a register.
    const std::string text = slurp(newest);
    const std::size_t at = text.find("Cells per tick: float ");
    long float_cells[3] = {}, int32_cells[3] = {};
    if (at == std::string::npos ||
        std::sscanf(text.c_str() + at, "Cells per tick: float %ld/%ld/%ld, int32 %ld/%ld/%ld", &float_cells[0],
                    &float_cells[1], &float_cells[2], &int32_cells[0], &int32_cells[1], &int32_cells[2]) != 6)
        throw failure(shown + ": no line 'Cells per tick: float A/B/C, int32 A/B/C'");
    auto registers = [](const long (&cells)[3]) {
        std::string text;
        for (int f = 0; f < 3; f++)
            text += (f == 0 ? "" : f == 1 ? ", " : " and ") + std::to_string(cells[f] / 4) + " in " + forms[f];
        return cells[0] == cells[1] && cells[1] == cells[2] ? std::to_string(cells[0] / 4) + " in every form" : text;
    };
    out["neon-registers"] = registers(float_cells) + " for the float blocks, " + registers(int32_cells) +
                            " for the int32 blocks";
}

int run(int argc, char **argv)
{
    bool check = false;
    std::vector<std::string> args;
    for (int i = 1; i < argc; i++) {
        if (std::string(argv[i]) == "--check")
            check = true;
        else
            args.push_back(argv[i]);
    }
    if (args.empty() || args.size() > 2) {
        std::fprintf(stderr, "usage: figures [--check] SOURCE_DIR [RESULTS_FILE]\n");
        return 2;
    }
    const fs::path source = args[0];
    fs::path results;
    if (args.size() == 2) {
        results = fs::absolute(args[1]);
    } else {
        std::vector<fs::path> files;
        if (fs::is_directory(source / "docs/results"))
            for (const auto &entry : fs::directory_iterator(source / "docs/results"))
                if (entry.is_regular_file() && entry.path().extension() == ".txt")
                    files.push_back(entry.path());
        if (files.empty())
            throw failure("no results file in " + (source / "docs/results").string());
        results = *std::max_element(files.begin(), files.end());
    }
    const Results r = read_results(results, fs::relative(results, fs::absolute(source)).generic_string());

    regions rendered;
    readme(r, rendered);
    performance(r, rendered);
    manual(r, rendered);
    const std::vector<CiRun> ci = ci_runs(source);
    continuous_integration(ci, rendered);
    ci_quick_start(ci, rendered);
    neon_estimates(source, rendered);
    float_range(source, rendered);
    digit_departures(digit_run(source), rendered);
    // Whole files the render writes: the growth picture.
    const std::pair<fs::path, std::string> pictures[] = {{"docs/growth.svg", growth_svg(r)}};

    const Document documents[] = {{"README.md", false},           {"docs/performance.md", false},
                                  {"docs/design.md", false},      {"docs/building-and-testing.md", false},
                                  {"man/pi_buffer.1", true},      {"man/pi_stream.1", true},
                                  {"man/pi_text.1", true}};
    std::vector<std::string> different;
    std::set<std::string> seen;
    std::vector<std::pair<fs::path, std::string>> rewritten;
    for (const Document &d : documents) {
        const std::string text = slurp(source / d.path);
        const std::size_t before = different.size();
        const std::string fresh = render(d.path.generic_string(), text, d.manual, rendered, different, seen);
        if (different.size() != before)
            rewritten.emplace_back(source / d.path, fresh);
    }
    for (const auto &[path, text] : pictures) {
        std::string old;
        if (fs::exists(source / path))
            old = slurp(source / path);
        if (old != text) {
            different.push_back(path.generic_string() + ": not the render of " + r.file);
            rewritten.emplace_back(source / path, text);
        }
    }
    for (const auto &[name, text] : rendered)
        if (seen.count(name) == 0)
            throw failure("no document shows the figures named " + name);
    if (check) {
        for (const std::string &d : different)
            std::printf("%s\n", d.c_str());
        if (!different.empty())
            std::printf("%zu figures differ from the render of %s: run bench/render, or record a new run "
                        "with bench/record (docs/performance.md)\n",
                        different.size(), r.file.c_str());
        else
            std::printf("every figure is the render of %s\n", r.file.c_str());
        return different.empty() ? 0 : 1;
    }
    for (const auto &[path, text] : rewritten) {
        const fs::path temporary = path.string() + ".new";
        {
            std::ofstream out(temporary, std::ios::binary);
            out << text;
            out.close();
            if (!out)
                throw failure("cannot write " + temporary.string());
        }
        fs::rename(temporary, path);
        std::printf("rewrote %s\n", path.generic_string().c_str());
    }
    std::printf("%zu regions rendered from %s\n", rendered.size(), r.file.c_str());
    return 0;
}

}  // namespace

// The parsing's unit test (tests/bench) includes this file without its main.
#ifndef PI_FIGURES_NO_MAIN
int main(int argc, char **argv)
{
    try {
        return run(argc, argv);
    } catch (const failure &e) {
        std::fprintf(stderr, "figures: %s\n", e.what());
        return 2;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "figures: %s\n", e.what());
        return 2;
    }
}
#endif
