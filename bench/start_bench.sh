#!/usr/bin/env bash
# What every program pays to start and end: each one started and ended at once, side by side in
# the same run with coreutils' `true` (a process that does nothing). dskvault runs headless from a
# folder holding the largest standard catalogue (build/bin/bench_catalogue writes it), with keys
# <Esc><C-q>: the banner, the configuration, the tables of the largest standard limits, the
# rescue-file search, then quit at the load prompt. dksplit, dkmerge and dkstamp run headless and
# leave at their first prompt (<Esc>); dkfind prints its usage. Run after a build with
# -DDKV_BENCH=ON:
#
#   bash bench/start_bench.sh [BUILD_DIR] [PAIRS] [CPU]
#
# The script and everything it starts run pinned to processor CPU (default 5). Each case runs
# ours, peer, ours, peer, ... PAIRS times and prints the medians of both and the median of the
# pair-by-pair ratios (ours over peer). PROGRAMS=DIR times the programs of another build on the
# same cases.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$src/build}" && pwd)
pairs=${2:-21}
cpu=${3:-5}
bin=${PROGRAMS:-$build/bin}
peer=$(type -P true)  # the program, not the shell's builtin
for tool in dskvault dksplit dkmerge dkstamp dkfind; do
    [ -x "$bin/$tool" ] || { echo "start_bench: $bin/$tool is missing" >&2; exit 1; }
done
[ -x "$build/bin/bench_catalogue" ] ||
    { echo "start_bench: $build/bin/bench_catalogue is missing (build with -DDKV_BENCH=ON)" >&2; exit 1; }
taskset -cp "$cpu" $$ > /dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C DKVCLOCK="2026-12-24 12:00:00"
unset DKVSCREEN DKVDRIVES DKVKEYS
mkdir "$work/standard"
DKV_STANDARD_DIR=$work/standard "$build/bin/bench_catalogue" > /dev/null
printf '<Esc><C-q>' > "$work/quit.keys"
printf '<Esc>' > "$work/esc.keys"

# Each command ends as it should before anything is timed.
check() {
    local status=0
    "$@" > /dev/null 2>&1 || status=$?
    [ "$status" -le 1 ] || { echo "start_bench: $* ended with status $status" >&2; exit 1; }
}

micros() {
    local start=$EPOCHREALTIME end
    "$@"
    end=$EPOCHREALTIME
    echo $(( (${end/./} - ${start/./}) ))
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

dskvault_quit() { DKVKEYS=$work/quit.keys "$bin/dskvault" > /dev/null; }
utility_esc() { DKVKEYS=$work/esc.keys "$bin/$1" > /dev/null 2>&1 || true; }
dkfind_usage() { "$bin/dkfind" --help > /dev/null; }
nothing() { "$peer"; }

# run NAME COMMAND...
run() {
    local name=$1 a b
    shift
    local -a mine=() theirs=() ratios=()
    "$@"; nothing  # the page cache and the binaries warm
    for ((i = 0; i < pairs; i++)); do
        a=$(micros "$@")
        b=$(micros nothing)
        mine+=("$a") theirs+=("$b")
        ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.4f", a / b }')")
    done
    local m t r
    m=$(printf '%s\n' "${mine[@]}" | median)
    t=$(printf '%s\n' "${theirs[@]}" | median)
    r=$(printf '%s\n' "${ratios[@]}" | median)
    awk -v n="$name" -v m="$m" -v t="$t" -v r="$r" 'BEGIN {
        printf "%-34s ours %6.2f ms   true %6.2f ms   ratio %5.2f x\n", n, m / 1000, t / 1000, r }'
}

cd "$work/standard"
check dskvault_quit
for tool in dksplit dkmerge dkstamp; do check utility_esc "$tool"; done
check dkfind_usage
echo "$pairs pairs on processor $cpu; load average $(cut -d' ' -f1-3 /proc/loadavg)"
run "dskvault: start, quit (standard)" dskvault_quit
for tool in dksplit dkmerge dkstamp; do run "$tool: start, Esc" utility_esc "$tool"; done
run "dkfind: usage" dkfind_usage
