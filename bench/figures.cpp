// figures: writes every measured figure of README.md, docs/ and the manual
// pages from one results file of bench/record (and the times of .ci/run
// from the newest run of each processor count that bench/record-ci
// recorded in docs/results/ci, and the NEON estimates of bench/mca from the
// newest file of docs/results/mca), or checks that they hold what they give.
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
// written and every region whose text differs from the render is named,
// exit code 1. A region of an unknown name, a marker left open, a document
// missing or a region that no document shows is an error (exit code 2).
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

#include "tick_ops.h"

namespace fs = std::filesystem;

namespace {

const char *const forms[] = {"buffer", "stream", "text"};
constexpr long largest = 16953818;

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
        if (kind == "quiet" || kind == "peer" || kind == "avx2") {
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

void readme(const Results &r, regions &out)
{
    for (long n : {100000L, 1000000L, largest})
        out["quiet-" + std::to_string(n)] = quiet_span(r, n);
    const auto [bytes_low, bytes_high] = over_forms([&](const char *f) { return bytes_per_digit(r, f); });
    out["bytes-per-digit"] = span(format("%.1f", bytes_low), format("%.1f", bytes_high));

    std::string table = "| N | pi_buffer_quiet | pi_stream_quiet | pi_text_quiet |\n|---:|---:|---:|---:|\n";
    for (long n : {10000L, 30000L, 100000L, 300000L, 1000000L}) {
        table += "| " + count(double(n)) + " |";
        for (const char *f : forms)
            table += std::string(" ") + duration(time_of(r, "quiet", f, n)) + " |";
        table += "\n";
    }
    const bool measured = largest_measured(r);
    table += measured ? "| 16,953,818, the largest (from the cost per update) |" : "| 16,953,818, the largest (from the rate) |";
    for (const char *f : forms)
        table += std::string(" ") + duration(largest_run_seconds(r, f)) + " |";
    table += "\n\n" + run_note(r) + " 10,000 to 300,000 digits: the median of 3 runs; 1,000,000: one run each; ";
    if (measured) {
        const auto [low, high] = over_forms([&](const char *f) { return largest_seconds(r, f); });
        table += "the largest count: its steps times its cells times the nanoseconds per cell update of the form's "
                 "batch function, measured over an array of that count (bench/bound), the path the programs choose "
                 "(the printing programs' progress lines give " +
                 span(duration(low), duration(high)) + " from their rate of steps in the first minute).";
    } else {
        table += "the largest count: the printing program's rate of steps in the first minute of a run, read from "
                 "its progress line, times the steps of the whole run (the quiet program computes the same way).";
    }
    out["readme-times"] = table;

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

    std::string rates = "| program | steps per second | whole run (16,953,818 steps) |\n|---|---:|---:|\n";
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
    auto power = [](double v) {
        const int e = static_cast<int>(std::floor(std::log10(v)));
        return significant(v / std::pow(10.0, e), 2) + "·10" + (e == 10 ? "¹⁰" : e == 9 ? "⁹" : e == 11 ? "¹¹" : "^" + std::to_string(e));
    };
    out["updates-30000"] = span(power(ups_low), power(ups_high));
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
        table.append(" ").append(run.header.at("processors")).append(" processors |");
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
    continuous_integration(ci_runs(source), rendered);
    neon_estimates(source, rendered);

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
