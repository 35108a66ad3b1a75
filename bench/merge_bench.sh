#!/usr/bin/env bash
# Merging two extended catalogues of 1 000 000 files each with dkmerge, side by side with `cat`
# of the same two files into one, in the same run; then dkmerge's peak memory (/usr/bin/time -v,
# Debian package `time`). Run after a build with -DDKV_BENCH=ON:
#
#   bash bench/merge_bench.sh [BUILD_DIR] [RUNS]
#
# The inputs come from build/bin/make_catalogue (2000 disks, 10 subdirectories per disk,
# archives with members, comments and categories on some files). Times are the best of RUNS.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$src/build}" && pwd)
runs=${2:-5}
bin=$build/bin
for tool in "$bin/dkmerge" "$bin/make_catalogue" /usr/bin/time; do
    [ -x "$tool" ] || { echo "merge_bench: $tool is missing (build with -DDKV_BENCH=ON; apt-get install time)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$bin/make_catalogue" A.DIR --extended --disks 2000 --subdirs 10 --files 1000000 --prefix A
"$bin/make_catalogue" B.DIR --extended --disks 2000 --subdirs 10 --files 1000000 --prefix B
# No configuration file: its absence waits for one key; Y lets each run replace the output of the
# run before (as cat replaces its own). The stepping clock skips the banner pause; every name and
# both categories are on the command line, so nothing else is asked.
printf '<Enter>y' > keys.txt
export DKVKEYS=$work/keys.txt DKVCLOCK="2026-12-22 12:00:00" DKVICNF= DKVIDIR=
merge() { "$bin/dkmerge" '*' A B OUT - - > /dev/null; }
concatenate() { cat A.DIR B.DIR > CAT.DIR; }

best() {  # best wall time in ms of RUNS runs of a function
    local fn=$1 best_ns= start end ns
    for _ in $(seq "$runs"); do
        start=$(date +%s%N); $fn; end=$(date +%s%N)
        ns=$((end - start))
        if [ -z "$best_ns" ] || [ "$ns" -lt "$best_ns" ]; then best_ns=$ns; fi
    done
    echo $((best_ns / 1000000))
}

concatenate; : > OUT.DIR; merge  # warm the page cache and check that both work
cat_ms=$(best concatenate)
merge_ms=$(best merge)
peak_kb=$(/usr/bin/time -v "$bin/dkmerge" '*' A B OUT - - 2>&1 >/dev/null |
          awk -F': ' '/Maximum resident set size/ {print $2}')
echo "inputs:  $(stat -c %s A.DIR) + $(stat -c %s B.DIR) bytes, output $(stat -c %s OUT.DIR) bytes"
echo "cat:     $cat_ms ms"
echo "dkmerge: $merge_ms ms ($(awk -v m="$merge_ms" -v c="$cat_ms" 'BEGIN {printf "%.2f", m / c}') x cat)"
echo "dkmerge peak resident size: $peak_kb KB"
