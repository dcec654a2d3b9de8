// pi_text and pi_text_quiet as a user sees them, in the text width given by
// PI_TEXT_WIDTH (the same table runs against the programs of each width).
#include <string>
#include <vector>

#include "blackbox.h"
#include "reference.h"

using pitest::Case;
using pitest::exact_text;
using P = pitest::Program;
using S = pitest::Stdout;

namespace {

const std::string usage = "usage: pi #DIGITS [FILE]\n";
const std::string ten = exact_text(10) + "\n";
const std::string old = "previous content, longer than the digits\n";
const std::string utf8 = "LC_ALL=C.UTF-8";
const std::string pi_sign = "\xCF\x80";  // U+03C0 in UTF-8

std::string invalid(const std::string &arg) { return "Invalid # digits: " + arg + "\n"; }

// The run-time error stop: its message, with whatever code address the
// program reports (8 hexadecimal digits in 32-bit builds, 16 in 64-bit ones).
Case stopped(std::string name, P program, std::vector<std::string> args, int number,
             std::optional<std::string> before = std::nullopt,
             std::optional<std::string> after = std::nullopt, S stdout_to = S::pipe,
             bool memory_limit = false)
{
    std::string out = stdout_to == S::pipe
                          ? "Runtime error " + std::to_string(number) + " at ([0-9A-F]{8}){1,2}\n"
                          : "";
    Case c{std::move(name), program, std::move(args), out, "", number, std::move(before),
           std::move(after), stdout_to, memory_limit};
    c.out_is_pattern = true;
    return c;
}

const Case cases[] = {
    // name                     program      arguments              stdout          stderr exit  out.txt before, after
    {"no_args",                 P::printing, {},                    usage, "", 0},
    {"quiet_no_args",           P::quiet,    {},                    usage, "", 0},
    {"ten",                     P::printing, {"10"},                ten, "", 0},
    {"thousand",                P::printing, {"1000"},              exact_text(1000) + "\n", "", 0},
    {"held_nines_written",      P::printing, {"768"},               exact_text(768) + "\n", "", 0},
    {"quiet_ten",               P::quiet,    {"10"},                "", "", 0},

    // every way to write 0 and 10
    {"zero",                    P::printing, {"0"},                 "0\n", "", 0},
    {"minus_zero",              P::printing, {"-0"},                "0\n", "", 0},
    {"plus_zero",               P::printing, {"+0"},                "0\n", "", 0},
    {"zeros",                   P::printing, {"000"},               "0\n", "", 0},
    {"dollar_zero",             P::printing, {"$0"},                "0\n", "", 0},
    {"hex_zero",                P::printing, {"0x0"},               "0\n", "", 0},
    {"plus_ten",                P::printing, {"+10"},               ten, "", 0},
    {"dollar_upper",            P::printing, {"$A"},                ten, "", 0},
    {"dollar_lower",            P::printing, {"$a"},                ten, "", 0},
    {"x_prefix",                P::printing, {"x0a"},               ten, "", 0},
    {"upper_x_prefix",          P::printing, {"X0A"},               ten, "", 0},
    {"0x_prefix",               P::printing, {"0x0A"},              ten, "", 0},
    {"0X_prefix",               P::printing, {"0X0a"},              ten, "", 0},
    {"leading_blanks",          P::printing, {"   10"},             ten, "", 0},
    {"long_hex",                P::printing, {"$000000000A"},       ten, "", 0},
    {"quiet_hex",               P::quiet,    {"-$FFFFFFF6"},        "", "", 0},

    // rejected counts: the text echoed as received, exit code 1
    {"trailing_blank",          P::printing, {"10 "},               invalid("10 "), "", 1},
    {"exponent",                P::printing, {"1e3"},               invalid("1e3"), "", 1},
    {"fraction",                P::printing, {"10.5"},              invalid("10.5"), "", 1},
    {"point_zero",              P::printing, {"10.0"},              invalid("10.0"), "", 1},
    {"above_32_bits",           P::printing, {"2147483648"},        invalid("2147483648"), "", 1},
    {"below_32_bits",           P::printing, {"-2147483649"},       invalid("-2147483649"), "", 1},
    {"eleven_nines",            P::printing, {"99999999999"},       invalid("99999999999"), "", 1},
    {"hex_33_bits",             P::printing, {"$100000000"},        invalid("$100000000"), "", 1},
    {"bad_hex_digit",           P::printing, {"0x1G"},              invalid("0x1G"), "", 1},
    {"lone_minus",              P::printing, {"-"},                 invalid("-"), "", 1},
    {"lone_dollar",             P::printing, {"$"},                 invalid("$"), "", 1},
    {"tab_first",               P::printing, {"\t10"},              invalid("\t10"), "", 1},
    {"empty",                   P::printing, {""},                  invalid(""), "", 1},
    {"inner_blank",             P::printing, {"1 0"},               invalid("1 0"), "", 1},
    {"rejected_file_untouched", P::printing, {"1e3", "out.txt"},    invalid("1e3"), "", 1, old, old},
    {"rejected_file_not_made",  P::printing, {"abc", "out.txt"},    invalid("abc"), "", 1},
    {"quiet_rejected",          P::quiet,    {"10 "},               invalid("10 "), "", 1},
    {"non_ascii_echoed",        P::printing, {pi_sign},             invalid(pi_sign), "", 1, {}, {}, S::pipe, false, {utf8}},
    {"quiet_non_ascii_echoed",  P::quiet,    {"1" + pi_sign},       invalid("1" + pi_sign), "", 1, {}, {}, S::pipe, false, {utf8}},
    // a byte that is no UTF-8 comes back as it was given
    {"bytes_echoed_as_held",    P::printing, {"1\xFF"},             invalid("1\xFF"), "", 1, {}, {}, S::pipe, false, {utf8}},

    // FILE: created before the computation, emptied if present
    {"file_created",            P::printing, {"10", "out.txt"},     "", "", 0, std::nullopt, ten},
    {"file_replaced",           P::printing, {"10", "out.txt"},     "", "", 0, old, ten},
    {"third_arg_ignored",       P::printing, {"10", "out.txt", "x"}, "", "", 0, old, ten},
    {"file_zero",               P::printing, {"$0", "out.txt"},     "", "", 0, old, "0\n"},
    {"quiet_file_untouched",    P::quiet,    {"10", "out.txt"},     "", "", 0, old, old},
    {"quiet_file_not_made",     P::quiet,    {"10", "out.txt"},     "", "", 0},
    {"quiet_file_is_folder",    P::quiet,    {"10", "folder"},      "", "", 0},
    {"quiet_file_dir_missing",  P::quiet,    {"10", "missing/out.txt"}, "", "", 0},

    // FILE that cannot be created: said on standard output, exit code 2
    {"file_is_folder",          P::printing, {"10", "folder"},      "Cannot open folder\n", "", 2},
    {"file_dir_missing",        P::printing, {"10", "missing/out.txt"}, "Cannot open missing/out.txt\n", "", 2},
    {"file_empty_name",         P::printing, {"10", ""},            "Cannot open \n", "", 2},
    {"file_name_non_ascii",     P::printing, {"10", pi_sign + "/x"}, "Cannot open " + pi_sign + "/x\n", "", 2, {}, {}, S::pipe, false, {utf8}},

    // output that cannot be written: said on standard error, exit code 2
    {"file_full",               P::printing, {"10", "/dev/full"},   "", "Cannot write /dev/full\n", 2},
    {"stdout_full",             P::printing, {"10"},                "", "Cannot write standard output\n", 2, {}, {}, S::full},
    {"stdout_closed",           P::printing, {"10"},                "", "Cannot write standard output\n", 2, {}, {}, S::closed},
    {"usage_stdout_full",       P::quiet,    {},                    "", "Cannot write standard output\n", 2, {}, {}, S::full},
    {"rejected_stdout_full",    P::printing, {"1e3"},               "", "Cannot write standard output\n", 2, {}, {}, S::full},
    {"quiet_stdout_closed",     P::quiet,    {"10"},                "", "", 0, {}, {}, S::closed},
    {"quiet_stdout_full",       P::quiet,    {"10"},                "", "", 0, {}, {}, S::full},

    // counts that cannot be computed: run-time error 201, before FILE is created
    stopped("negative",             P::printing, {"-5"}, 201),
    stopped("minus_one_hex",        P::printing, {"$FFFFFFFF"}, 201),
    stopped("negative_file_kept",   P::printing, {"-5", "out.txt"}, 201, old, old),
    stopped("negative_no_file",     P::printing, {"-1", "out.txt"}, 201),
    stopped("above_exact_range",    P::printing, {"16953819", "out.txt"}, 201, old, old),
    stopped("largest_count",        P::printing, {"2147483647"}, 201),
    stopped("smallest_count",       P::printing, {"$80000000", "out.txt"}, 201, old, old),
    stopped("quiet_negative",       P::quiet,    {"-5"}, 201),
    stopped("quiet_above_range",    P::quiet,    {"$7FFFFFFF", "out.txt"}, 201, old, old),
    stopped("stop_stdout_closed",   P::printing, {"-5"}, 201, {}, {}, S::closed),

    // memory that cannot be had: run-time error 203; FILE was created and stays empty
    stopped("out_of_memory",        P::printing, {"16953818"}, 203, {}, {}, S::pipe, true),
    stopped("out_of_memory_file",   P::printing, {"16953818", "out.txt"}, 203, old, "", S::pipe, true),
    stopped("quiet_out_of_memory",  P::quiet,    {"16953818"}, 203, {}, {}, S::pipe, true),
    // FILE is opened first: a name that cannot be created is refused before any memory is sought
    {"file_refused_first",      P::printing, {"16953818", "folder"}, "Cannot open folder\n", "", 2, {}, {}, S::pipe, true},
};

class TextPrograms : public pitest::BlackBox {};

TEST_P(TextPrograms, Run) { check(GetParam()); }

#if PI_TEXT_WIDTH == 16
INSTANTIATE_TEST_SUITE_P(Text16, TextPrograms, ::testing::ValuesIn(cases), pitest::case_name);
#else
INSTANTIATE_TEST_SUITE_P(Text8, TextPrograms, ::testing::ValuesIn(cases), pitest::case_name);
#endif

}  // namespace
