// The operations of a kernel's steady tick, read from the disassembly of a
// form's library (objdump -d -C, AT&T syntax), and the bound in cycles per
// tick that the core's pipes set for them. Used by the bound program; the
// parsing and the arithmetic are here, apart from the measuring, so that a
// test can give them a fixed text.
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tick_ops {

// One instruction: its address within its object, mnemonic (prefixes such
// as "lock" or "notrack" dropped), operands as written (AT&T order: sources
// first, destination last) and, for a jump, the address it goes to.
struct instruction {
    uint64_t address = 0;
    std::string mnemonic;
    std::vector<std::string> operands;
    bool jump = false;
    uint64_t target = 0;
};

// The functions of a disassembly, by their demangled name.
using functions = std::map<std::string, std::vector<instruction>>;

// Splits "a,b(%rax,%rbx,4),c" at the commas outside brackets.
inline std::vector<std::string> split_operands(std::string_view text)
{
    std::vector<std::string> out;
    int depth = 0;
    std::string current;
    for (char ch : text) {
        if (ch == '(' || ch == '{')
            depth++;
        else if (ch == ')' || ch == '}')
            depth--;
        if (ch == ',' && depth == 0) {
            out.push_back(current);
            current.clear();
        } else {
            current += ch;
        }
    }
    if (!current.empty())
        out.push_back(current);
    return out;
}

inline functions parse_disassembly(std::string_view text)
{
    functions out;
    std::vector<instruction> *current = nullptr;
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) {
        // A function: "0000000000000550 <name>:".
        if (!line.empty() && line.back() == ':' && line.find(" <") != std::string::npos && line[0] != ' ') {
            const std::size_t open = line.find(" <");
            current = &out[line.substr(open + 2, line.size() - open - 4)];
            continue;
        }
        // An instruction: "    2fe2:\tmnemonic operands", without raw bytes.
        const std::size_t colon = line.find(":\t");
        if (current == nullptr || colon == std::string::npos)
            continue;
        const std::string where = line.substr(0, colon);
        const std::size_t first = where.find_first_not_of(' ');
        if (first == std::string::npos || where.find_first_not_of("0123456789abcdef", first) != std::string::npos)
            continue;
        instruction insn;
        insn.address = std::stoull(where.substr(first), nullptr, 16);
        std::istringstream words(line.substr(colon + 2));
        std::string word;
        while (words >> word && (word == "lock" || word == "notrack" || word == "rep" || word == "repz" ||
                                 word == "repnz" || word == "bnd" || word == "ds" || word == "cs" || word == "data16"))
            ;
        insn.mnemonic = word;
        std::string rest;
        std::getline(words >> std::ws, rest);
        if (insn.mnemonic.starts_with("j") || insn.mnemonic.starts_with("loop")) {
            insn.jump = true;
            std::istringstream target(rest);
            std::string hex;
            target >> hex;
            if (!hex.empty() && hex.find_first_not_of("0123456789abcdef") == std::string::npos)
                insn.target = std::stoull(hex, nullptr, 16);
            else
                insn.jump = false;  // an indirect jump
            rest.clear();
        }
        const std::size_t comment = rest.find('#');
        if (comment != std::string::npos)
            rest.resize(comment);
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t'))
            rest.pop_back();
        insn.operands = split_operands(rest);
        current->push_back(insn);
    }
    return out;
}

// The functions of a library as `objdump -d -C --no-show-raw-insn` lists
// them (objdump the program's path); none if it cannot be run.
inline functions disassemble(const std::string &objdump, const std::string &library)
{
    const std::string command = "'" + objdump + "' -d -C --no-show-raw-insn '" + library + "'";
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {};
    std::string text;
    char chunk[65536];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        text.append(chunk, got);
    pclose(pipe);
    return parse_disassembly(text);
}

// The kinds of operation, each issued to its own group of the core's pipes
// (vector pipes for the first seven; the address units for loads and
// stores). A reg-to-reg move is none of them: the renamer takes it.
enum kind : int {
    fma,      // FMA, floating multiply (and divide, square root)
    imul,     // integer multiply (vpmuludq, vpmulld)
    fadd,     // floating add, subtract, compare, min/max, round
    alu,      // integer add, logic, shift, blend, compare, masked move
    shuffle,  // in-lane shuffle, broadcast from a register, convert
    permute,  // across the 128-bit lanes: vperm*, valign, insert/extract
    load,
    store,
    kinds
};
inline constexpr const char *kind_names[kinds] = {"fma", "imul", "fadd", "alu", "shuffle", "permute", "load", "store"};

using counts = std::array<double, kinds>;

inline bool memory_operand(const std::string &operand)
{
    return operand.find('(') != std::string::npos;
}

inline bool vector_register(const std::string &operand)
{
    return operand.find("%xmm") != std::string::npos || operand.find("%ymm") != std::string::npos ||
           operand.find("%zmm") != std::string::npos;
}

inline bool any_of(std::string_view m, std::initializer_list<std::string_view> parts)
{
    for (std::string_view p : parts)
        if (m.find(p) != std::string_view::npos)
            return true;
    return false;
}

// What one instruction issues, by kind: a vector operation of its kind, a
// load for a memory source, a store for a memory destination. Scalar
// integer work (the loop's counter, its compare and branch, address
// arithmetic) runs on the integer pipes and is not counted; its loads and
// stores are.
inline counts classify(const instruction &insn)
{
    counts c{};
    const std::string &m = insn.mnemonic;
    if (m.starts_with("nop") || m.starts_with("lea") || m.starts_with("prefetch") || insn.jump ||
        m.starts_with("vzero"))
        return c;
    const std::size_t n = insn.operands.size();
    const bool memory_destination = n > 0 && memory_operand(insn.operands[n - 1]);
    bool memory_source = false;
    for (std::size_t k = 0; k + 1 < n; k++)
        memory_source = memory_source || memory_operand(insn.operands[k]);
    bool vector = false;
    for (const std::string &o : insn.operands)
        vector = vector || vector_register(o);
    const bool masked_destination = n > 0 && insn.operands[n - 1].find("{%k") != std::string::npos;
    const bool plain_move = m.starts_with("mov") || m.starts_with("vmov");
    // A move to memory is a store only; a read-modify-write of memory loads too.
    if (memory_destination) {
        c[store] = 1;
        if (!plain_move && !any_of(m, {"extract", "cvt"}) && !m.starts_with("set"))
            c[load] = 1;
    }
    if (memory_source)
        c[load] = 1;
    // Moves that do more than move: to and from general registers, into
    // part of a register, duplicating lanes.
    const bool transfer = m == "vmovd" || m == "movd" || m == "vmovq" || m == "movq";
    const bool partial = m == "vmovss" || m == "vmovsd" || m == "movss" || m == "movsd" || any_of(m, {"movhlps", "movlhps", "dup"});
    if (!vector || (plain_move && !masked_destination && !transfer && !partial))
        return c;  // scalar work, or a vector load, store or register move
    if ((transfer || m == "vmovss" || m == "vmovsd" || m == "movss" || m == "movsd") && (memory_source || memory_destination))
        return c;  // a scalar load or store through a vector register
    if (m.find("broadcast") != std::string::npos && memory_source)
        return c;  // a broadcast from memory is a load
    if (any_of(m, {"fmadd", "fmsub", "fnmadd", "fnmsub"}) || m.starts_with("vmulp") || m.starts_with("mulp") ||
        m.starts_with("vmuls") || m.starts_with("muls") || any_of(m, {"div", "sqrt"}))
        c[fma] += 1;
    else if (m.starts_with("vpmul") || m.starts_with("pmul") || any_of(m, {"pmadd"}))
        c[imul] += 1;
    else if (any_of(m, {"perm", "align", "insert", "extract", "shuff", "shufi", "compress", "expand"}) &&
             !m.starts_with("vpermil") && !any_of(m, {"palignr"}))
        c[permute] += 1;
    else if (any_of(m, {"shuf", "unpck", "broadcast", "cvt", "pack", "vpermil", "palignr", "dup", "movhlps", "movlhps",
                        "pslldq", "psrldq", "pmovzx", "pmovsx", "vpmov"}) ||
             transfer)
        c[shuffle] += 1;
    else if (m.starts_with("vadd") || m.starts_with("add") || m.starts_with("vsub") || m.starts_with("sub") ||
             m.starts_with("vcmp") || m.starts_with("cmp") || m.starts_with("vmin") || m.starts_with("min") ||
             m.starts_with("vmax") || m.starts_with("max") || any_of(m, {"round", "rndscale", "getexp", "fixup"}))
        c[fadd] += 1;
    else
        c[alu] += 1;  // integer add, logic, shift, blend, compare, masked move
    return c;
}

// A loop: the instructions from a backward jump's target through the jump.
struct loop {
    std::size_t first, last;  // indices into the function's instructions
};

inline std::vector<loop> loops_of(const std::vector<instruction> &code)
{
    std::vector<loop> out;
    for (std::size_t k = 0; k < code.size(); k++) {
        if (!code[k].jump || code[k].target > code[k].address)
            continue;
        for (std::size_t j = 0; j <= k; j++)
            if (code[j].address == code[k].target) {
                out.push_back({j, k});
                break;
            }
    }
    return out;
}

inline counts count(const std::vector<instruction> &code, loop l)
{
    counts sum{};
    for (std::size_t k = l.first; k <= l.last; k++) {
        const counts c = classify(code[k]);
        for (int i = 0; i < kinds; i++)
            sum[i] += c[i];
    }
    return sum;
}

// The steady tick: of the innermost loops (none holding another), the one
// with the most multiplies (FMA or integer), the kernel's work; of those
// the shortest, the tick that neither masks nor tests, where the ramps'
// ticks do the same multiplies and more. Returns false if no loop
// multiplies.
inline bool steady_tick(const std::vector<instruction> &code, loop &found)
{
    const std::vector<loop> all = loops_of(code);
    double best_multiplies = 0;
    std::size_t best_length = 0;
    bool any = false;
    for (const loop &l : all) {
        bool inner = true;
        for (const loop &o : all)
            if ((o.first != l.first || o.last != l.last) && o.first >= l.first && o.last <= l.last)
                inner = false;
        if (!inner)
            continue;
        const counts c = count(code, l);
        const double multiplies = c[fma] + c[imul];
        const std::size_t length = l.last - l.first + 1;
        if (multiplies == 0)
            continue;
        if (!any || multiplies > best_multiplies || (multiplies == best_multiplies && length < best_length)) {
            any = true;
            best_multiplies = multiplies;
            best_length = length;
            found = l;
        }
    }
    return any;
}

// The steady tick of the block functions whose demangled name holds tag
// (the traits of one set and kind, "buffer::(anonymous namespace)::
// avx512_int32>"): of their steady ticks the one with the most multiplies,
// its function's name into name and its instructions into code. False if
// none multiplies. The kernel's float quotient probe is no block function.
inline bool steady_tick_of(const functions &all, const std::string &tag, loop &found, std::string &name,
                           const std::vector<instruction> *&code)
{
    bool any = false;
    double best = 0;
    for (const auto &[function, instructions] : all) {
        if (function.find(tag) == std::string::npos || function.find("float_quotients") != std::string::npos)
            continue;
        loop l{0, 0};
        if (!steady_tick(instructions, l))
            continue;
        const counts c = count(instructions, l);
        if (!any || c[fma] + c[imul] > best) {
            any = true;
            best = c[fma] + c[imul];
            found = l;
            name = function;
            code = &instructions;
        }
    }
    return any;
}

// The pipe groups of the model and what each one takes, in ops per cycle
// of each kind as the core's own micro-loops measured them (rates[kind]);
// rates[alu], the kind that the most pipes take, also stands for the width
// of the vector unit as a whole.
//   multiply:  fma/rate[fma] + imul/rate[imul]
//   fp add:    fadd/rate[fadd]
//   shuffle:   shuffle/rate[shuffle] + permute/rate[permute]
//   vector:    (fma + imul + fadd + alu + shuffle + permute)/rate[alu]
//   load:      load/rate[load]
//   store:     store/rate[store]
// The bound is the most loaded group's cycles: a tick cannot take less.
struct bound {
    double cycles;       // per tick
    const char *group;   // the most loaded group
};

inline constexpr const char *group_names[] = {"multiply", "fp add", "shuffle", "vector", "load", "store"};

inline std::array<double, 6> group_cycles(const counts &ops, const counts &rates)
{
    auto part = [&](int k) { return ops[k] == 0 ? 0.0 : ops[k] / rates[k]; };
    const double vector_ops = ops[fma] + ops[imul] + ops[fadd] + ops[alu] + ops[shuffle] + ops[permute];
    return {part(fma) + part(imul), part(fadd),  part(shuffle) + part(permute),
            vector_ops == 0 ? 0.0 : vector_ops / rates[alu], part(load), part(store)};
}

inline bound bound_of(const counts &ops, const counts &rates)
{
    const std::array<double, 6> g = group_cycles(ops, rates);
    const auto most = std::max_element(g.begin(), g.end());
    return {*most, group_names[most - g.begin()]};
}

// The least operations of a steady tick (the kernels' least work: per
// class multiply, add, shuffle, load, store, per tick) as kinds: an int32
// block's multiplies and adds are integer ones, a float or double block's
// floating ones.
inline counts least_ops(bool int32, const std::array<double, 5> &classes)
{
    counts c{};
    c[int32 ? imul : fma] = classes[0];
    c[int32 ? alu : fadd] = classes[1];
    c[shuffle] = classes[2];
    c[load] = classes[3];
    c[store] = classes[4];
    return c;
}

// The one name of a register whatever width an operand reads of it.
inline std::string register_name(std::string r)
{
    // %zmm3, %ymm3 and %xmm3 are one register; so are %rax, %eax and %ax.
    if (r.size() > 3 && (r.starts_with("xmm") || r.starts_with("ymm") || r.starts_with("zmm")))
    {
        r[0] = 'v';
        r.erase(1, 2);
        return r;
    }
    if (r.size() >= 2 && r[0] == 'r' && r[1] >= '0' && r[1] <= '9') {
        while (!r.empty() && !(r.back() >= '0' && r.back() <= '9'))
            r.pop_back();
        return r;
    }
    if (r.size() == 3 && (r[0] == 'e' || r[0] == 'r'))
        return r.substr(1);
    return r;
}

// The registers named in an operand, apart from a mask ({%k1}).
inline std::vector<std::string> registers_in(const std::string &operand, bool masks)
{
    std::vector<std::string> out;
    for (std::size_t at = operand.find('%'); at != std::string::npos; at = operand.find('%', at + 1)) {
        std::size_t end = at + 1;
        while (end < operand.size() && std::isalnum(static_cast<unsigned char>(operand[end])))
            end++;
        const bool mask = at > 0 && operand[at - 1] == '{';
        if (mask == masks)
            out.push_back(register_name(operand.substr(at + 1, end - at - 1)));
    }
    return out;
}

// The longest chain of dependent operations from one iteration of a loop
// into the next, in cycles per iteration: with every pipe free, a tick still
// waits for it. latency[kind] gives each kind's latency (of load: a store
// and a load of the same place, the round trip of a spilled value); a
// register move and a zeroing idiom take none, scalar integer work one
// cycle, a load of what the loop does not store is ready at once. The
// registers' ready times are followed through 64 iterations; the growth per
// iteration over the last 32 is the chain.
inline double chain_cycles(const std::vector<instruction> &code, loop l, const counts &latency)
{
    std::map<std::string, double> ready;     // when each register's value is there
    std::map<std::string, int> version;      // writes of each register so far
    std::map<std::string, double> memory;    // what the loop stored, by place
    auto place = [&](const std::string &operand) {
        std::string key = operand.substr(0, operand.find('{'));
        for (const std::string &r : registers_in(operand, false))
            key += " " + r + "#" + std::to_string(version[r]);
        return key;
    };
    auto at = [&](const std::string &r) { return ready.count(r) ? ready[r] : 0.0; };
    const int iterations = 64;
    std::vector<double> latest(iterations);
    double last = 0;
    for (int it = 0; it < iterations; it++) {
        for (std::size_t k = l.first; k <= l.last; k++) {
            const instruction &insn = code[k];
            const std::string &m = insn.mnemonic;
            const std::size_t n = insn.operands.size();
            if (insn.jump || n == 0 || m.starts_with("nop"))
                continue;
            const counts c = classify(insn);
            const std::string &destination = insn.operands[n - 1];
            const bool to_memory = memory_operand(destination) && !m.starts_with("lea");
            const bool compare_only = m.starts_with("cmp") || m.starts_with("test") || m.find("comis") != std::string::npos ||
                                      m.starts_with("vptest") || m.starts_with("ptest");
            // Sources: every operand but the destination, the destination's
            // address and mask, and the destination itself where it is read.
            const bool merged = destination.find("{%k") != std::string::npos && destination.find("{z}") == std::string::npos;
            const bool legacy_two = m[0] != 'v' && !m.starts_with("mov") && !m.starts_with("cvt") && !m.starts_with("lea") &&
                                    !m.starts_with("pshuf") && !m.starts_with("set") && !m.starts_with("pop");
            const bool reads_destination = any_of(m, {"fmadd", "fmsub", "fnmadd", "fnmsub", "permt2", "permi2", "ternlog"}) ||
                                           merged || legacy_two;
            bool zeroing = (any_of(m, {"xor", "pcmpeq", "sub"}) && !m.starts_with("vfm") && n >= 2 &&
                            !memory_operand(insn.operands[0]));
            for (std::size_t o = 1; zeroing && o < n; o++)
                zeroing = insn.operands[o] == insn.operands[0];
            double start = 0;
            if (!zeroing) {
                for (std::size_t o = 0; o < n; o++) {
                    const std::string &operand = insn.operands[o];
                    const bool is_destination = o + 1 == n;
                    for (const std::string &r : registers_in(operand, true))
                        start = std::max(start, at(r));
                    if (memory_operand(operand)) {
                        for (const std::string &r : registers_in(operand, false))
                            start = std::max(start, at(r));
                        if (!is_destination || !to_memory) {
                            const auto stored = memory.find(place(operand));
                            if (stored != memory.end())
                                start = std::max(start, stored->second + latency[load]);
                        }
                        continue;
                    }
                    if (is_destination && !reads_destination && !compare_only)
                        continue;
                    for (const std::string &r : registers_in(operand, false))
                        start = std::max(start, at(r));
                }
            }
            double took = 1;  // scalar integer work
            for (int kind : {fma, imul, fadd, alu, shuffle, permute})
                if (c[kind] > 0)
                    took = latency[kind];
            if (c[load] > 0 && c[fma] + c[imul] + c[fadd] + c[alu] + c[shuffle] + c[permute] == 0)
                took = 0;  // a load: a stored value's round trip is in start
            const bool vector = vector_register(destination) || (n > 1 && vector_register(insn.operands[0]));
            if (zeroing || ((m.starts_with("mov") || m.starts_with("vmov")) && took == 1 && !memory_operand(insn.operands[0])))
                took = vector || !to_memory ? 0 : 1;  // a register move, or a store's own time
            if (to_memory) {
                memory[place(destination)] = start + (c[fma] + c[imul] + c[fadd] + c[alu] + c[shuffle] + c[permute] > 0 ? took : 0);
                if (c[load] == 0)
                    continue;
            }
            if (compare_only)
                continue;
            for (const std::string &r : registers_in(destination, false)) {
                if (to_memory)
                    break;
                ready[r] = start + took;
                version[r]++;
                last = std::max(last, ready[r]);
            }
        }
        latest[static_cast<std::size_t>(it)] = last;
    }
    return (latest[iterations - 1] - latest[iterations / 2 - 1]) / (iterations / 2);
}

}  // namespace tick_ops
