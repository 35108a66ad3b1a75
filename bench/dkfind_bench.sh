#!/usr/bin/env bash
# dkfind --text over the largest standard catalogue (16383 records: 300 disks of 6 subdirectories,
# archives with members, comments on every 7th record and categories on every 11th), whole
# process, side by side in the same run with grep -F over a text export of the same records
# (dkfind's own CSV of every file: path, name, comment and category on one line each). Run after
# a build with -DDKV_BENCH=ON:
#
#   bash bench/dkfind_bench.sh [BUILD_DIR] [BATCHES] [RUNS] [CPU]
#   DKFIND_BEFORE=/path/to/other/dkfind bash bench/dkfind_bench.sh ...
#
# Every tool writes what it finds to a file in the temporary folder, as a search whose answer is
# used does: GNU grep stops at its first match when its output is /dev/null (it then reads two
# 96 KiB blocks of the 1.36 MB export), which is no search of the records at all.
# DKFIND_BENCH_OUTPUT=/dev/null times the tools that way all the same, for comparison.
#
# The script and everything it starts run pinned to processor CPU (default 7). Each tool runs
# RUNS times in a row per batch, the tools taking turns batch by batch (with DKFIND_BEFORE,
# another build of dkfind takes its turn too, on the same files). The figures are the wall-clock
# time per run of the best batch and of the median one, the median processor time per run, and
# the median of the batch-by-batch ratios of processor time to grep -F's.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$src/build}" && pwd)
batches=${2:-7}
runs=${3:-100}
cpu=${4:-7}
bin=$build/bin
before=${DKFIND_BEFORE:-}
output=${DKFIND_BENCH_OUTPUT:-}
taskset -cp "$cpu" $$ > /dev/null
for tool in "$bin/dkfind" "$bin/make_catalogue" ${before:+"$before"}; do
    [ -x "$tool" ] || { echo "dkfind_bench: $tool is missing (build with -DDKV_BENCH=ON)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
output=${output:-$work/found}
"$bin/make_catalogue" BIG.DIR --disks 300 --subdirs 6 --files 16383 > /dev/null
"$bin/dkfind" BIG.DIR --format csv > BIG.CSV
export DKVIDIR= DKVICNF=
needle="record 12"
# Both must find the same records before either is timed.
found=$("$bin/dkfind" BIG.DIR --text "$needle" --count)
grepped=$(grep -F -c "$needle" BIG.CSV)
[ "$found" = "$grepped" ] || { echo "dkfind_bench: dkfind found $found, grep $grepped" >&2; exit 1; }
if [ -n "$before" ]; then
    cmp -s <("$bin/dkfind" BIG.DIR --text "$needle") <("$before" BIG.DIR --text "$needle") ||
        { echo "dkfind_bench: $before finds other records" >&2; exit 1; }
fi

# One batch: "WALL CPU", the wall-clock and the processor time (user + system) per run in
# microseconds. Processor time is the steadier figure on a shared machine.
batch() {
    local TIMEFORMAT='%R %U %S' out
    out=$({ time for ((i = 0; i < runs; i++)); do "$@" > "$output"; done; } 2>&1)
    awk -v n="$runs" '{ printf "%d,%d", $1 * 1e6 / n, ($2 + $3) * 1e6 / n }' <<< "$out"
}
declare -A times
names=(dkfind ${before:+before} grep grep_i)
for ((b = 0; b < batches; b++)); do
    times[dkfind]+=" $(batch "$bin/dkfind" BIG.DIR --text "$needle")"
    [ -z "$before" ] || times[before]+=" $(batch "$before" BIG.DIR --text "$needle")"
    times[grep]+=" $(batch grep -F "$needle" BIG.CSV)"
    times[grep_i]+=" $(batch grep -F -i "$needle" BIG.CSV)"
done
echo "catalogue $(stat -c %s BIG.DIR) bytes, export $(stat -c %s BIG.CSV) bytes, $found records found;" \
     "$batches batches of $runs runs on processor $cpu, output to $output;" \
     "load $(cut -d' ' -f1-3 /proc/loadavg)"
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
grep_cpu=$(tr ' ' '\n' <<< "${times[grep]}" | grep . | cut -d, -f2)
for name in "${names[@]}"; do
    list=$(tr ' ' '\n' <<< "${times[$name]}" | grep .)
    wall=$(cut -d, -f1 <<< "$list" | median)
    cpu_time=$(cut -d, -f2 <<< "$list" | median)
    best=$(cut -d, -f1 <<< "$list" | sort -n | head -1)
    ratio=$(paste -d' ' <(cut -d, -f2 <<< "$list") <(echo "$grep_cpu") |
        awk '{ printf "%.4f\n", $1 / $2 }' | median)
    printf '%-8s wall: best %6d us, median %6d us   processor: median %6d us, %5.2f x grep -F\n' \
        "$name" "$best" "$wall" "$cpu_time" "$ratio"
done
