#!/usr/bin/env bash
# The slots slots.cmake writes, against a table of affinities (taskset),
# CPU quotas (a cgroup tree of files standing for /sys/fs/cgroup) and
# values of CTEST_PARALLEL_LEVEL.
#
# usage: slots_test.sh CMAKE SLOTS_CMAKE SCRATCH
# Exits 77 (skipped) when taskset is missing.
set -u
cmake=$1 slots_cmake=$2 scratch=$3
command -v taskset >/dev/null 2>&1 || { echo "taskset is not installed: test skipped"; exit 77; }
rm -rf "$scratch" && mkdir -p "$scratch" || { echo "FAIL: no scratch folder $scratch"; exit 1; }

# The processors this test may use, one number a line.
allowed=$(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' |
    awk -F- '{ for (c = $1; c <= ($2 == "" ? $1 : $2); c++) print c }')
one=$(echo "$allowed" | sed -n 1p)
two=$(echo "$allowed" | sed -n 1,2p | paste -sd,)
several=$(echo "$allowed" | wc -l)

# name | processors the case may use (1 or 2) | the process's cgroup line | that cgroup's cpu.max |
# the root's cpu.max | CTEST_PARALLEL_LEVEL | slots expected
cases=(
    "one processor|1|||||1"
    "two processors|2|||||2"
    "no quota|2|0::/box|max 100000|||2"
    "a quota of half a processor|2|0::/box|50000 100000|||1"
    "a quota of one and a half, rounded up|2|0::/box|150000 100000|||2"
    "a quota above the affinity|2|0::/box|400000 100000|||2"
    "the quota of a nested cgroup|2|0::/a/b|100000 100000|||1"
    "the root's quota, as in a container|2|0::/||100000 100000||1"
    "the root's quota when the cgroup has no file|2|0::/gone||50000 100000||1"
    "a quota file in another form|2|0::/box|unlimited|||2"
    "CTEST_PARALLEL_LEVEL above the processors|1||||3|3"
    "CTEST_PARALLEL_LEVEL under a quota|2|0::/box|100000 100000||5|5"
    "CTEST_PARALLEL_LEVEL not a count|2||||4x|2"
    "CTEST_PARALLEL_LEVEL zero|1||||0|1"
)
failed=0
for row in "${cases[@]}"; do
    IFS='|' read -r name processors line own root level expected <<<"$row"
    if [ "$processors" = 2 ] && [ "$several" -lt 2 ]; then
        echo "skipped: $name (this test may use one processor)"
        continue
    fi
    if [ "$processors" = 1 ]; then cpus=$one; else cpus=$two; fi
    dir=$scratch/case
    rm -rf "$dir" && mkdir -p "$dir/root"
    [ -n "$line" ] && printf '%s\n' "$line" >"$dir/proc_cgroup"
    group=${line#0::/}
    if [ -n "$own" ]; then
        mkdir -p "$dir/root/$group" && printf '%s\n' "$own" >"$dir/root/$group/cpu.max"
    fi
    [ -n "$root" ] && printf '%s\n' "$root" >"$dir/root/cpu.max"
    if [ -n "$level" ]; then
        run=(env CTEST_PARALLEL_LEVEL="$level")
    else
        run=(env -u CTEST_PARALLEL_LEVEL)
    fi
    # OpenMP's variables, which nproc obeys, must not count.
    "${run[@]}" OMP_NUM_THREADS=7 taskset -c "$cpus" "$cmake" -DPI_JOBS_SPEC="$dir/slots.json" \
        -DPI_JOBS_CGROUP_ROOT="$dir/root" -DPI_JOBS_PROC_CGROUP="$dir/proc_cgroup" -P "$slots_cmake" \
        >"$dir/out.txt" 2>&1 || { echo "FAIL: $name: $(cat "$dir/out.txt")"; failed=1; continue; }
    want="{\"version\": {\"major\": 1, \"minor\": 0}, \"local\": [{\"cpus\": [{\"id\": \"0\", \"slots\": $expected}]}]}"
    got=$(cat "$dir/slots.json")
    if [ "$got" = "$want" ]; then
        echo "ok: $name: slots $expected"
    else
        echo "FAIL: $name: $got, expected $expected slots"
        failed=1
    fi
    [ -e "$dir/slots.json.new" ] && { echo "FAIL: $name: left slots.json.new behind"; failed=1; }
done
exit "$failed"
