#!/usr/bin/env bash
# Loading catalogue files with the whole dskvault program, side by side in the same run with
# `cat FILE > /dev/null` (loads) and `cp FILE COPY` (load + save), on two files written by
# build/bin/bench_catalogue: the largest catalogue the limits allow (DKV_UPPER_DIR: 16384 files
# with 1023-character comments and 254-character categories, 16383 254-character folder names,
# 1000 disks; 25.6 MB) and the largest standard one (DKV_STANDARD_DIR: 16383 files, 611 KB).
# Run after a build with -DDKV_BENCH=ON:
#
#   bash bench/load_bench.sh [BUILD_DIR] [PAIRS] [CPU]
#
# The script and everything it starts run pinned to processor CPU (default 5). Each case runs
# ours, peer, ours, peer, ... PAIRS times; it prints the medians of both, the median of the
# pair-by-pair ratios (ours over peer) and the median peak resident size of our runs
# (/usr/bin/time, Debian package `time`). dskvault runs headless (DKVKEYS) with a stepping clock
# (DKVCLOCK), so no banner pause is waited for; start-up and exit are part of every run.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$src/build}" && pwd)
pairs=${2:-21}
cpu=${3:-5}
bin=$build/bin
prog=${DSKVAULT:-$bin/dskvault}  # another build of the program may be timed on the same files
for tool in "$prog" "$bin/bench_catalogue" /usr/bin/time; do
    [ -x "$tool" ] || { echo "load_bench: $tool is missing (build with -DDKV_BENCH=ON; apt-get install time)" >&2; exit 1; }
done
taskset -cp "$cpu" $$ > /dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C DKVCLOCK="2026-12-24 12:00:00"
unset DKVSCREEN DKVDRIVES
mkdir "$work/upper" "$work/standard"
DKV_UPPER_DIR=$work/upper "$bin/bench_catalogue"
DKV_STANDARD_DIR=$work/standard "$bin/bench_catalogue"
printf '<Enter><C-q>' > "$work/load.keys"
printf '<Enter>W<Enter><C-q>' > "$work/save.keys"

# Both key scripts do what they say before anything is timed: the statistics after the load show
# every file, and the file saved after a load is the file loaded.
check() {
    local folder=$1 files=$2
    printf '<Enter>D<Enter><dump><C-q>' > "$work/check.keys"
    (cd "$folder" && DKVKEYS=$work/check.keys DKVSCREEN=$work/check.txt "$prog" > /dev/null)
    grep -q "^ *$files  files" "$work/check.txt" ||
        { echo "load_bench: $folder/DSKVAULT.DIR did not load $files files" >&2; exit 1; }
    cp "$folder/DSKVAULT.DIR" "$work/original.dir"
    (cd "$folder" && DKVKEYS=$work/save.keys "$prog" > /dev/null)
    cmp -s "$work/original.dir" "$folder/DSKVAULT.DIR" ||
        { echo "load_bench: saving $folder/DSKVAULT.DIR changed it" >&2; exit 1; }
}
check "$work/standard" 16383
check "$work/upper" 16384

# Wall time of one command in microseconds, from the shell's own clock (no process to start).
micros() {
    local start=$EPOCHREALTIME end
    "$@"
    end=$EPOCHREALTIME
    echo $(( (${end/./} - ${start/./}) ))
}
# Each side is one process started by the shell from the catalogue's folder.
ours() { DKVKEYS=$1 "$prog" > /dev/null; }
cat_of() { cat DSKVAULT.DIR > /dev/null; }
cp_of() { cp DSKVAULT.DIR COPY.DIR; }
peak_kb() { DKVKEYS=$1 /usr/bin/time -f %M "$prog" 2>&1 > /dev/null | tail -1; }

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# run NAME FOLDER KEYS PEER
run() {
    local name=$1 folder=$2 keys=$3 peer=$4 a b
    local -a mine=() theirs=() ratios=() peaks=()
    cd "$folder"
    ours "$keys"; $peer  # the page cache and the binaries warm
    for ((i = 0; i < pairs; i++)); do
        a=$(micros ours "$keys")
        b=$(micros $peer)
        mine+=("$a") theirs+=("$b")
        ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.4f", a / b }')")
    done
    for ((i = 0; i < 5; i++)); do peaks+=("$(peak_kb "$keys")"); done
    cd "$work"
    local m t r p
    m=$(printf '%s\n' "${mine[@]}" | median)
    t=$(printf '%s\n' "${theirs[@]}" | median)
    r=$(printf '%s\n' "${ratios[@]}" | median)
    p=$(printf '%s\n' "${peaks[@]}" | median)
    awk -v n="$name" -v m="$m" -v t="$t" -v r="$r" -v p="$p" -v peer="${peer%_of}" 'BEGIN {
        printf "%-28s dskvault %7.2f ms   %-3s %7.2f ms   ratio %5.2f x   peak %6.1f MiB\n",
               n, m / 1000, peer, t / 1000, r, p / 1024 }'
}

echo "files: standard $(stat -c %s "$work/standard/DSKVAULT.DIR") bytes, upper limit $(stat -c %s "$work/upper/DSKVAULT.DIR") bytes; $pairs pairs on processor $cpu; load average $(cut -d' ' -f1-3 /proc/loadavg)"
run "standard: load" "$work/standard" "$work/load.keys" cat_of
run "upper limit: load" "$work/upper" "$work/load.keys" cat_of
run "upper limit: load + save" "$work/upper" "$work/save.keys" cp_of
