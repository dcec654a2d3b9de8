#!/usr/bin/env bash
# Runs a program on a terminal (a tmux pane of its own) and checks what it
# leaves there. While it runs, a printing program shows the progress line on
# standard error; when it ends the line is gone, with nothing of it left on
# the screen or in the pane's history. A quiet program writes nothing, ever.
# A second run of the same command beside it, with standard output and
# standard error in files, gives the text to compare and must leave standard
# error empty. That run is the same for every case of one program, count and
# OUTPUT: the first case to make it keeps it (exit code, standard error, the
# text) in SCRATCH's folder, under the program's size and time, and the
# others take it from there.
#
# usage: terminal_test.sh PROGRAM COUNT COLUMNS OUTPUT EXPECT SCRATCH [ACTION]
#   OUTPUT  file:   the program writes into FILE; the screen must end blank
#           screen: the digits go to the terminal; the screen must end with
#                   exactly them
#   EXPECT  line:   the progress line must appear during the run
#           silent: nothing may appear, during the run or after it
#   ACTION  what is done once the line shows (none by default):
#           sigint:  Ctrl-C typed on the terminal; the program must end by
#                    SIGINT (exit status 130 in the shell)
#           sigterm: SIGTERM sent to the program; it must end by SIGTERM (143)
#           sighup, sigquit: SIGHUP or SIGQUIT sent to the program; it must
#                    end by that signal (129, 131), its line erased
#           sigtstp: Ctrl-Z typed on the terminal; the line must be gone
#                    while the program is stopped, and show again once
#                    SIGCONT lets it go on to its normal end
#           sigtstp_bg: Ctrl-Z, 3 s stopped, then bg with stty tostop: in
#                    the background the program must run on (not be stopped
#                    for writing) and draw nothing; after fg the line must
#                    show again, its elapsed time without the 3 s stopped
#           background: the program started in the background with stty
#                    tostop, no action once the line shows; for its first
#                    2 s it must run and draw nothing, then after fg the
#                    line must show
#           narrow:  the terminal narrowed to 40 columns; the line must be
#                    cut to 39 characters from then on
# Exits 77 (skipped) when tmux is missing.
set -u
program=$1 count=$2 columns=$3 output=$4 expect=$5 scratch=$6 action=${7:-none}
reference="" keeping=""

# The loop below looks at the pane ten times a second, beside the programs
# under test: the clock is read without starting a process.
# now: the seconds since the epoch, with their fraction.
now() { printf '%s' "${EPOCHREALTIME:-$(date +%s.%N)}"; }
# to_micros TIME: TIME (seconds, with a fraction or without, as now and
# stat -c %Y give them) in microseconds, in the variable micros.
to_micros() {
    local whole=${1%%[.,]*} fraction=000000
    [[ $1 == *[.,]* ]] && fraction=${1#*[.,]}000000
    micros=$((whole * 1000000 + 10#${fraction:0:6}))
}
# since TIME: the seconds from TIME until now, to a tenth.
since() {
    local from
    to_micros "$1" && from=$micros && to_micros "$(now)"
    printf '%d.%d' $(((micros - from) / 1000000)) $(((micros - from) % 1000000 / 100000))
}
# over TIME LIMIT: more than LIMIT (whole) seconds have passed since TIME.
over() {
    local from
    to_micros "$1" && from=$micros && to_micros "${EPOCHREALTIME:-$(date +%s.%N)}"
    ((micros - from > $2 * 1000000))
}

# A failure says how long the run had lasted and what the screen last showed
# (its last rows that are not blank), all on one line.
fail() {
    local when="" rows=""
    [ -n "${started:-}" ] && when=$(since "$started")
    [ -n "${screen:-}" ] && rows=$(printf '%s\n' "$screen" | sed '/^ *$/d' | tail -n 3 | tr '\n' '|')
    echo "FAIL: $* [${when:+after $when s; }screen: ${rows:-nothing}]"
    exit 1
}
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed: test skipped"; exit 77; }

rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch" || fail "no scratch folder $scratch"
printf 'set -g history-limit 100000\n' >tmux.conf
unset TMUX
term() { tmux -S "$scratch/tmux.sock" -f "$scratch/tmux.conf" "$@"; }
# A job in the background outlives the pane: the program, once found, is
# ended with it.
trap 'term kill-server >/dev/null 2>&1; [ -n "${child:-}" ] && kill "$child" 2>/dev/null; [ -n "$reference" ] && kill "$reference" 2>/dev/null; [ -n "$keeping" ] && rm -rf "$keeping.making" "$keeping.new"' EXIT

# The kept run beside, if a case made it already; else this case makes it,
# and keeps it unless another case is making it at the same time.
kept=$(dirname "$scratch")/kept-runs/$(printf '%s' "$program" | tr -c 'A-Za-z0-9._-' '_')-$(stat -L -c %s-%Y "$program")-$count-$output
if [ "$output" = file ]; then
    command=$(printf '%q %q out.txt' "$program" "$count")
else
    command=$(printf '%q %q' "$program" "$count")
fi
if [ -f "$kept/status" ]; then
    cp "$kept/reference.txt" "$kept/reference.err" "$kept/status" . || fail "the kept run beside in $kept is not whole"
else
    mkdir -p "$(dirname "$kept")" && mkdir "$kept.making" 2>/dev/null && keeping=$kept
    if [ "$output" = file ]; then
        "$program" "$count" reference.txt >reference.out 2>reference.err &
    else
        "$program" "$count" >reference.txt 2>reference.err &
    fi
    reference=$!
fi
started=$(now)
# The shell in the pane writes the exit code after the program's output: once
# it shows, all of that output is on the screen. Its traps keep it running
# when the signals end the program (a trap, unlike an ignored signal, is not
# passed on to the program). The line before the program's stands for the
# command line a shell shows: the program's line starts on the row below it.
# The file "ended" tells a program that does not end from a pane that does not
# show its end.
# Ctrl-Z stops a program only in a process group of its own, whose shell is
# in another (the kernel drops stop signals to a group that has none outside
# it): a shell with job control, as a user's is. It takes the program to the
# foreground again (fg) once the file "go_on" is there.
# The shell's report of a program ended by SIGHUP or SIGQUIT would be written
# over what the program left on the screen: it goes to /dev/null, the
# program's standard error stays the terminal.
case $action in
sighup | sigquit) command="{ $command 2>&3 3>&-; } 3>&2 2>/dev/null" ;;
esac
if [ "$action" = sigtstp ]; then
    command="set -m; $command; s=\$?; while [ \$s = 148 ]; do
        while [ ! -e go_on ]; do sleep 0.1; done; rm go_on; fg >/dev/null; s=\$?; done; (exit \$s)"
fi
# With stty tostop a job in the background that writes to the terminal is
# stopped (SIGTTOU), unless it ignores the signal, as the pane's shell does
# and passes on: perl sets its default action again before the program
# starts. The shell sends the stopped job to the background (bg) once the
# file "go_bg" is there, and takes it to the foreground (fg) once "go_on" is
# there.
case $action in
sigtstp_bg | background)
    command="$(printf '%q ' perl -e '$SIG{TTOU} = "DEFAULT"; exec @ARGV or die "cannot start: $!\n"') $command" ;;
esac
if [ "$action" = sigtstp_bg ]; then
    command="set -m; stty tostop; $command; s=\$?; if [ \$s = 148 ]; then
        while [ ! -e go_bg ]; do sleep 0.1; done; bg >/dev/null;
        while [ ! -e go_on ]; do sleep 0.1; done; fg >/dev/null; s=\$?; fi; (exit \$s)"
fi
if [ "$action" = background ]; then
    command="set -m; stty tostop; $command &
        while [ ! -e go_on ]; do sleep 0.1; done; fg >/dev/null; s=\$?; (exit \$s)"
fi
term new-session -d -s run -x "$columns" -y 40 \
    "trap : INT TERM; echo '== start =='; $command; s=\$?; echo \$s >ended; echo \"== exit \$s ==\"; exec sleep 600" ||
    fail "tmux cannot start"

# The progress line as it must look on a terminal this wide: the full line,
# or its start, cut to one character less than the width.
total=$(echo "$count" | sed -e ':a' -e 's/\([0-9]\)\([0-9]\{3\}\)\($\|,\)/\1,\2\3/' -e 'ta')
full_line="^pi: [0-9,]+ of $total steps, [0-9:]+ elapsed, about [0-9:]+ left\$"

# child: the program's process, the one child of the pane's shell.
program_pid() {
    shell=$(term display-message -p -t run '#{pane_pid}') &&
        child=$(ps -o pid=,comm= --ppid "$shell" | awk '$2 != "sleep" { print $1 }') && [ -n "$child" ] ||
        fail "the program's process is not found"
}
# not_stopped: the program runs, or waits, but is not stopped.
not_stopped() {
    program_pid
    ps -o stat= -p "$child" | grep -q '^T' && fail "the program is stopped in the background"
}
# elapsed_of LINE: the seconds the line says have elapsed.
elapsed_of() {
    printf '%s\n' "$1" | sed -n 's/.* \([0-9:]*\) elapsed.*/\1/p' | awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }'
}

seen=""
status=""
# The screen's first row that starts with "pi:".
first_line="(^|"$'\n'")(pi:[^"$'\n'"]*)"
while :; do
    screen=$(term capture-pane -p -t run) || fail "tmux pane lost"
    [[ $screen =~ "== exit "([0-9]*)" ==" ]] && status=${BASH_REMATCH[1]}
    [ -n "$status" ] && break
    if [ "$expect" = silent ] && [ -n "$(printf '%s' "$screen" | sed '/^== start ==$/d' | tr -d ' \n')" ]; then
        fail "the screen shows text during the run: $screen"
    fi
    first=""
    [[ $screen =~ $first_line ]] && first=${BASH_REMATCH[2]}
    [ -n "$first" ] && seen=$first
    if [ "$action" = background ]; then
        [ -n "$first" ] && fail "the line shows while the program runs in the background"
        not_stopped
        if over "$started" 2; then
            touch go_on
            done_action=background action=done
        fi
    fi
    if [ -n "$seen" ] && [ "$action" != none ] && [ "$action" != done ]; then
        case $action in
        sigint) term send-keys -t run C-c || fail "tmux cannot type Ctrl-C" ;;
        sigterm | sighup | sigquit)
            program_pid
            kill -s "$(echo "${action#sig}" | tr a-z A-Z)" "$child" ;;
        sigtstp)
            program_pid
            term send-keys -t run C-z || fail "tmux cannot type Ctrl-Z"
            for _ in $(seq 50); do
                ps -o stat= -p "$child" | grep -q '^T' && break
                sleep 0.1
            done
            ps -o stat= -p "$child" | grep -q '^T' || fail "Ctrl-Z did not stop the program"
            # What a stopped program leaves on the screen stays there.
            sleep 0.5
            screen=$(term capture-pane -p -t run) || fail "tmux pane lost"
            printf '%s\n' "$screen" | grep -q 'pi:' && fail "the line stays on the screen while the program is stopped"
            touch go_on
            # From here the line must show again.
            seen="" ;;
        sigtstp_bg)
            program_pid
            term send-keys -t run C-z || fail "tmux cannot type Ctrl-Z"
            for _ in $(seq 50); do
                ps -o stat= -p "$child" | grep -q '^T' && break
                sleep 0.1
            done
            ps -o stat= -p "$child" | grep -q '^T' || fail "Ctrl-Z did not stop the program"
            stopped_at=$(now)
            sleep 3
            touch go_bg
            for _ in $(seq 50); do
                ps -o stat= -p "$child" | grep -q '^T' || break
                sleep 0.1
            done
            stopped_for=$(since "$stopped_at")
            # In the background: running, and nothing drawn.
            for _ in $(seq 15); do
                not_stopped
                screen=$(term capture-pane -p -t run) || fail "tmux pane lost"
                printf '%s\n' "$screen" | grep -q 'pi:' && fail "the line shows while the program runs in the background"
                sleep 0.1
            done
            touch go_on
            seen="" ;;
        narrow)
            term resize-window -t run -x 40 || fail "tmux cannot narrow the window"
            # The line is rewritten within a fifth of a second.
            sleep 0.5
            columns=40 seen="" ;;
        esac
        done_action=$action action=done
    fi
    if [ -s ended ] && over "$(stat -c %Y ended)" 30; then
        fail "the program ended (exit code $(cat ended)), but 30 s later the pane does not show it"
    fi
    # Under the sanitizers on a loaded machine the longest cases last minutes;
    # this ends a run that hangs before CTest's limit (10 minutes) would, with
    # what the screen shows.
    if over "$started" 540; then
        fail "the run lasts more than 9 minutes and the program has not ended"
    fi
    # The first line after a stop: its elapsed time leaves out the time stopped.
    if [ -n "${stopped_for:-}" ] && [ -n "$seen" ]; then
        shown=$(elapsed_of "$seen")
        awk -v shown="$shown" -v wall="$(since "$started")" -v stopped="$stopped_for" \
            'BEGIN { exit !(shown <= wall - stopped + 1) }' ||
            fail "the line [$seen] counts the $stopped_for s stopped as elapsed"
        stopped_for=""
    fi
    sleep 0.1
done
lasted=$(since "$started")
if [ -n "$reference" ]; then
    status_beside=0
    wait "$reference" || status_beside=$?
    reference=""
    echo "$status_beside" >status
    # Kept whole or not at all: made aside, then renamed.
    if [ -n "$keeping" ]; then
        mkdir -p "$keeping.new" && cp reference.txt reference.err status "$keeping.new/" &&
            mv -T "$keeping.new" "$keeping" 2>/dev/null
        rm -rf "$keeping.new" "$keeping.making"
    fi
fi
[ "$(cat status)" = 0 ] || fail "exit code $(cat status) with standard error in a file"
[ -s reference.err ] && fail "standard error in a file is not empty: $(head -c 200 reference.err)"
case ${done_action:-$action} in
none | narrow | sigtstp | sigtstp_bg | background) expected_status=0 ;;
sigint) expected_status=130 ;;
sigterm) expected_status=143 ;;
sighup) expected_status=129 ;;
sigquit) expected_status=131 ;;
*) fail "the run ended before the line showed ($lasted s)" ;;
esac
[ "$status" = "$expected_status" ] || fail "exit code $status on the terminal, not $expected_status"

if [ "$expect" = line ]; then
    [ -n "$seen" ] || fail "no progress line seen during the run ($lasted s; a run shorter than a second shows none)"
    if [ "$columns" -gt 80 ]; then
        printf '%s\n' "$seen" | grep -Eq "$full_line" || fail "progress line [$seen] is not of the form [$full_line]"
    else
        [ "${#seen}" -eq $((columns - 1)) ] || fail "progress line [$seen] is not cut to $((columns - 1)) characters"
    fi
    echo "seen: $seen"
fi

# After the run: the screen holds the digits (OUTPUT screen) or nothing, and
# the exit code's line. Trailing blanks are what the erase leaves.
# The shell's own report of a SIGTERM, or of a stop, is no output of the
# program, nor is the terminal's echo of Ctrl-C ("^C", or "^Z" for Ctrl-Z):
# written where the cursor is, it goes with the line when the program erases
# the line after it, and stays at the row's start when the erase comes first.
term capture-pane -p -J -S - -t run |
    sed -e 's/== exit [0-9]* ==$//' -e 's/ *$//' -e '/^== start ==$/d' \
        -e '/^Terminated$/d' -e '/^\[[0-9]*\]+ *Stopped /d' >screen.txt
[ "${done_action:-}" = sigint ] && sed -i 's/^\^C//' screen.txt
# Ctrl-Z's row, cleared before the stop, and the row the shell's report
# begins with, are blank.
case ${done_action:-} in
sigtstp | sigtstp_bg) sed -i -e 's/^\^Z//' -e '/^$/d' screen.txt ;;
esac
if [ "$expected_status" != 0 ]; then
    : >expected.txt  # FILE is not looked at: a stopped run leaves it as the program does
elif [ "$output" = screen ]; then
    tr -d '\r' <reference.txt >expected.txt
else
    [ -s out.txt ] || fail "FILE is empty"
    cmp -s out.txt reference.txt || fail "FILE differs from the text written with standard error in a file"
    : >expected.txt
fi
# Blank lines at the end of the screen are no output.
sed -e ':a' -e '/^\n*$/{$d;N;ba' -e '}' screen.txt >screen_trimmed.txt
cmp -s screen_trimmed.txt expected.txt ||
    fail "the screen after the run is not what was expected: $(head -c 300 screen_trimmed.txt)"
echo "ok ($lasted s)"
