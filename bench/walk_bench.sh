#!/usr/bin/env bash
# Indexing a host folder, whole process, side by side in the same run with
# `find DIR -printf '%s %T@ %p\n'` on the same folder. Two trees, made in a temporary folder:
#
#   tree16   16 000 files in 177 folders: 16 files at the top, 16 GROUPn folders of 9 files and
#            10 DIRn folders of 99 files each.
#   tree100  100 000 files in 1 011 folders: 10 folders of 100 folders of 100 files, a quarter of
#            them with long names that get aliases (the drive benchmark's shape). A catalogue
#            holds at most 16 383 files, so this tree is indexed as ten disks, one dskvault run
#            for each of its ten top folders (10 000 files each), against ten finds, one for each.
#
# Each dskvault run starts with a configuration of the largest table limits, indexes drive A
# (the tree) with the keys a user types, and quits without saving. Beside them runs the floor,
# bench/walk_floor.cpp: only the system calls a walk keeping Samba's DOS bits must make. Run
# after a build with -DDKV_BENCH=ON; everything runs pinned to processor CPU:
#
#   bash bench/walk_bench.sh [BUILD_DIR] [ROUNDS] [RUNS] [CPU]
#
# A round is RUNS runs of dskvault, then of the floor, then of find (for tree100 a run is the ten
# processes); the figures are the medians of the per-run times and the medians of the
# round-by-round ratios.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$src/build}" && pwd)
rounds=${2:-11}
runs=${3:-5}
cpu=${4:-3}
bin=$build/bin
# Everything from here on, the programs timed included, runs on the one processor.
if [ -z "${WALK_BENCH_PINNED:-}" ]; then
    WALK_BENCH_PINNED=1 exec taskset -c "$cpu" bash "$0" "$build" "$rounds" "$runs" "$cpu"
fi
for tool in "$bin/dskvault" "$bin/bench_catalogue" "$bin/dkfind" "$bin/walk_floor"; do
    [ -x "$tool" ] || { echo "walk_bench: $tool is missing (build with -DDKV_BENCH=ON)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TZ=UTC LC_ALL=C

python3 - "$work" <<'PY'
import os, sys
root = sys.argv[1]
def write(path, text):
    with open(path, "w") as out:
        out.write(text)
t16 = os.path.join(root, "tree16")
os.makedirs(t16)
for r in range(16):
    write(os.path.join(t16, "ROOT%d.TXT" % r), "root %d\r\n" % r)
for g in range(16):
    group = os.path.join(t16, "GROUP%d" % g)
    os.makedirs(group)
    for f in range(9):
        write(os.path.join(group, "G%d.TXT" % f), "group %d\r\n" % f)
    for d in range(10):
        folder = os.path.join(group, "DIR%d" % d)
        os.makedirs(folder)
        for f in range(99):
            write(os.path.join(folder, "F%d.TXT" % f), "file %d\r\n" % f)
t100 = os.path.join(root, "tree100")
for t in range(10):
    for m in range(100):
        folder = os.path.join(t100, "top%d" % t, "Middle folder %d" % m)
        os.makedirs(folder)
        for f in range(100):
            name = "a long file name %d.text" % f if f % 4 == 0 else "file%d.dat" % f
            write(os.path.join(folder, name), str(f))
PY
# Folders changed a moment ago are listed afresh at every look (file-system clocks are coarse);
# a user's folders have been left alone for longer than that. Only the modification times are
# set back: old access times would be written back at the first timed look.
find "$work/tree16" "$work/tree100" -exec touch -m -d '2026-12-01 12:00:00' {} +
find "$work/tree16" "$work/tree100" -printf '%s %T@ %p\n' > /dev/null

mkdir "$work/run"
cd "$work/run"
DKV_UPPER_DIR=. "$bin/bench_catalogue" > /dev/null
rm -f DSKVAULT.DIR
printf '<Esc>ai<Space>ETREE<Enter>x<Esc><C-q>Y' > index.keys
printf '<Esc>ai<Space>ETREE<Enter>x<Esc>w<Enter><C-q>Y' > check.keys
export DKVCLOCK="2026-12-24 12:00:00"
dskvault() { DKVKEYS=$1 DKVDRIVES="A=$2" "$bin/dskvault" > /dev/null; }
peer() { find "$1" -printf '%s %T@ %p\n' > /dev/null; }

# Both must see the same files before either is timed.
check() {
    rm -f DSKVAULT.DIR
    dskvault check.keys "$1"
    local indexed found
    indexed=$("$bin/dkfind" DSKVAULT.DIR --count)
    found=$(find "$1" -type f | wc -l)
    rm -f DSKVAULT.DIR
    [ "$indexed" = "$found" ] || { echo "walk_bench: dskvault indexed $indexed, find $found in $1" >&2; exit 1; }
}
tops=()
for ((t = 0; t < 10; t++)); do tops+=("$work/tree100/top$t"); done
check "$work/tree16"
check "${tops[0]}"
touch -m -d '2026-12-01 12:00:00' .

ours16() { dskvault index.keys "$work/tree16"; }
floor16() { "$bin/walk_floor" "$work/tree16" > /dev/null; }
peer16() { peer "$work/tree16"; }
ours100() { for top in "${tops[@]}"; do dskvault index.keys "$top"; done; }
floor100() { for top in "${tops[@]}"; do "$bin/walk_floor" "$top" > /dev/null; done; }
peer100() { for top in "${tops[@]}"; do peer "$top"; done; }

# Milliseconds per run of RUNS runs of a function, on the one processor.
batch() {
    local TIMEFORMAT='%R' out
    out=$({ time for ((i = 0; i < runs; i++)); do "$1"; done; } 2>&1)
    awk -v n="$runs" '{ printf "%.2f", $1 * 1000 / n }' <<< "$out"
}
median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
# A round is a batch of each side in turn: dskvault, the floor, find.
measure() {
    local name=$1 a b c ours="" floor="" theirs="" to_find="" floor_to_find=""
    for ((p = 0; p < rounds; p++)); do
        a=$(batch "ours$name")
        b=$(batch "floor$name")
        c=$(batch "peer$name")
        ours+="$a " floor+="$b " theirs+="$c "
        to_find+="$(ratio "$a" "$c") " floor_to_find+="$(ratio "$b" "$c") "
    done
    printf '%-8s dskvault %7.2f ms  floor %7.2f ms  find %7.2f ms  dskvault/find %.3f  floor/find %.3f\n' \
        "$name" "$(median <<< "$ours")" "$(median <<< "$floor")" "$(median <<< "$theirs")" \
        "$(median <<< "$to_find")" "$(median <<< "$floor_to_find")"
}
echo "load $(cut -d' ' -f1-3 /proc/loadavg), processor $cpu, medians of $rounds rounds of $runs runs"
measure 16
measure 100
