#!/usr/bin/env bash
# Runs a printing program on a pseudo-terminal (script) with FILE given, so
# that all it writes there is the progress line, and checks the bytes and
# their times:
#   interval: from the first line on, the line is rewritten about five times
#             a second, and the stream ends with the clear of the line.
#             Run under a slow emulator, where one batch of steps lasts
#             seconds, this is what the reports within a batch give.
#   sigint:   Ctrl-C typed once the line shows: the program ends by SIGINT
#             (script's exit status 130) and the stream ends with the clear.
#
# usage: byte_stream_test.sh MODE PROGRAM COUNT SCRATCH [EMULATOR...]
# Exits 77 (skipped) when script or the emulator is missing.
set -u
mode=$1 program=$2 count=$3 scratch=$4
shift 4
fail() { echo "FAIL: $*"; exit 1; }
command -v script >/dev/null 2>&1 || { echo "script is not installed: test skipped"; exit 77; }
if [ $# -gt 0 ]; then
    command -v "$1" >/dev/null 2>&1 || { echo "$1 is not installed: test skipped"; exit 77; }
fi
rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch" || fail "no scratch folder $scratch"

command=$(printf '%q ' "$@" "$program" "$count" out.txt)
if [ "$mode" = sigint ]; then
    # The line shows after a second; the pseudo-terminal makes the typed
    # byte a SIGINT for the program. script ends when its input does.
    { sleep 2.5; printf '\003'; sleep 1; } | script -q -e --log-timing timing.txt --log-out bytes.txt -c "$command" >/dev/null
    status=$?
    [ "$status" = 130 ] || fail "exit status $status, not 130 (SIGINT)"
else
    script -q -e --log-timing timing.txt --log-out bytes.txt -c "$command" </dev/null >/dev/null
    status=$?
    [ "$status" = 0 ] || fail "exit status $status"
fi

# bytes.txt: script's header line, then what the program wrote (no newline
# in it: the digits go to FILE), then script's footer.
# The terminal's echo of Ctrl-C ("^C") is among them: before the clear, or,
# when the program clears the line first, after it, where it is no write of
# the program's.
sed -n 2p bytes.txt >written.txt
[ "$mode" = sigint ] && sed -i 's/\^C$//' written.txt
grep -q 'pi: ' written.txt || fail "no progress line was written"
printf '\r\033[K\0337\033[B\033[J\0338\n' >clear.txt
tail -c "$(wc -c <clear.txt)" written.txt | cmp -s - clear.txt ||
    fail "the bytes do not end with the clear of the line: $(tail -c 100 written.txt | od -c | tail -n 4)"

if [ "$mode" = interval ]; then
    # timing.txt: one line per read of the terminal, the seconds since the
    # read before and the bytes read. The first read is the first line; the
    # later ones the rewrites (a rewrite may take more than one read) and the
    # clear. About five rewrites a second, on average over the run; a single
    # gap may be longer on a loaded machine, but never near a batch, which
    # lasts seconds here.
    rewrites=$(grep -o 'pi: ' written.txt | wc -l)
    report=$(awk -v rewrites="$rewrites" '
         NR == 1 { first = $1; next }
         { if ($1 > most) most = $1; total += $1 }
         END {
             printf "first line after %.2f s, %d rewrites in %.1f s after it, longest gap %.2f s\n",
                    first, rewrites - 1, total, most
             exit !(rewrites > 4 && total / (rewrites - 1) <= 0.5 && most <= 1.5)
         }' timing.txt) || fail "the line is not rewritten about every fifth of a second: $report"
    echo "$report"
fi
echo ok
