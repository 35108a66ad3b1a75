#!/usr/bin/env bash
# dkfind --text over the largest standard catalogue (16383 records: 300 disks of 6 subdirectories,
# archives with members, comments on every 7th record and categories on every 11th), whole
# process, side by side in the same run with grep -F over a text export of the same records
# (dkfind's own CSV of every file: path, name, comment and category on one line each). Run after
# a build with -DDKV_BENCH=ON:
#
#   bash bench/dkfind_bench.sh [BUILD_DIR] [BATCHES] [RUNS]
#
# Each tool runs RUNS times in a row per batch, the tools taking turns batch by batch; the
# figures are the wall-clock time per run of the best batch and of the median one, and the median
# processor time per run.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$src/build}" && pwd)
batches=${2:-7}
runs=${3:-100}
bin=$build/bin
for tool in "$bin/dkfind" "$bin/make_catalogue"; do
    [ -x "$tool" ] || { echo "dkfind_bench: $tool is missing (build with -DDKV_BENCH=ON)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$bin/make_catalogue" BIG.DIR --disks 300 --subdirs 6 --files 16383 > /dev/null
"$bin/dkfind" BIG.DIR --format csv > BIG.CSV
export DKVIDIR= DKVICNF=
needle="record 12"
# Both must find the same records before either is timed.
found=$("$bin/dkfind" BIG.DIR --text "$needle" --count)
grepped=$(grep -F -c "$needle" BIG.CSV)
[ "$found" = "$grepped" ] || { echo "dkfind_bench: dkfind found $found, grep $grepped" >&2; exit 1; }

# One batch: "WALL CPU", the wall-clock and the processor time (user + system) per run in
# microseconds. Processor time is the steadier figure on a shared machine.
batch() {
    local TIMEFORMAT='%R %U %S' out
    out=$({ time for ((i = 0; i < runs; i++)); do "$@" > /dev/null; done; } 2>&1)
    awk -v n="$runs" '{ printf "%d,%d", $1 * 1e6 / n, ($2 + $3) * 1e6 / n }' <<< "$out"
}
declare -A times
names=(dkfind grep grep_i)
for ((b = 0; b < batches; b++)); do
    times[dkfind]+=" $(batch "$bin/dkfind" BIG.DIR --text "$needle")"
    times[grep]+=" $(batch grep -F "$needle" BIG.CSV)"
    times[grep_i]+=" $(batch grep -F -i "$needle" BIG.CSV)"
done
echo "catalogue $(stat -c %s BIG.DIR) bytes, export $(stat -c %s BIG.CSV) bytes, $found records found;" \
     "$batches batches of $runs runs; load $(cut -d' ' -f1-3 /proc/loadavg)"
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
for name in "${names[@]}"; do
    list=$(tr ' ' '\n' <<< "${times[$name]}" | grep .)
    wall=$(cut -d, -f1 <<< "$list" | median)
    cpu=$(cut -d, -f2 <<< "$list" | median)
    best=$(cut -d, -f1 <<< "$list" | sort -n | head -1)
    printf '%-8s wall: best %6d us, median %6d us   processor: median %6d us\n' "$name" "$best" "$wall" "$cpu"
done
