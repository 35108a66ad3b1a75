#!/usr/bin/env bash
# Walking every directory of a 650 MB CD image of 20 000 files (200 directories of 100 files,
# Rock Ridge and Joliet names, made by xorriso in a temporary folder), side by side in the same
# run with `isoinfo -R -l` on the same image. Run after a build with -DDKV_BENCH=ON:
#
#   bash bench/iso_bench.sh [BUILD_DIR] [BATCHES] [RUNS]
#
# Each tool runs RUNS times in a row per batch, the tools taking turns batch by batch; the
# figures are the wall-clock time per run of the best batch and of the median one.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$src/build}" && pwd)
batches=${2:-5}
runs=${3:-10}
walk=$build/bin/iso_walk
[ -x "$walk" ] || { echo "iso_bench: $walk is missing (build with -DDKV_BENCH=ON)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TZ=UTC LC_ALL=C.UTF-8
# Sparse files: the image holds their 650 MB, the tree on the host takes no room.
python3 - "$work/tree" <<'PY'
import os, sys
for d in range(1, 201):
    folder = os.path.join(sys.argv[1], "Directory number %03d" % d)
    os.makedirs(folder)
    for f in range(1, 101):
        with open(os.path.join(folder, "A file with a long name %03d.dat" % f), "wb") as out:
            out.truncate(32 * 1024 + f * 40)
PY
xorriso -as mkisofs -quiet -R -J -o "$work/cd.iso" "$work/tree" 2> >(grep -v '^xorriso 1\.' >&2)
echo "image: $(du -m --apparent-size "$work/cd.iso" | cut -f1) MB"

# Both must see the same entries before either is timed.
walked=$("$walk" "$work/cd.iso")
listed=$(isoinfo -R -l -i "$work/cd.iso" | grep -c -v -e '^Directory listing' -e '^$' -e ' \.\.\? *$')
[ "$walked" = "$listed" ] || { echo "iso_bench: iso_walk saw $walked, isoinfo $listed" >&2; exit 1; }
echo "entries: $walked"

batch() {
    local TIMEFORMAT='%R' out
    out=$({ time for ((i = 0; i < runs; i++)); do "$@" > /dev/null; done; } 2>&1)
    awk -v n="$runs" '{ printf "%.2f", $1 * 1000 / n }' <<< "$out"
}
declare -a ours theirs
for ((b = 0; b < batches; b++)); do
    ours+=("$(batch "$walk" "$work/cd.iso")")
    theirs+=("$(batch isoinfo -R -l -i "$work/cd.iso")")
done
report() {
    local name=$1
    shift
    printf '%s\n' "$@" | sort -n | awk -v name="$name" '
        { v[NR] = $1 } END { printf "%-16s best %8.2f ms   median %8.2f ms per run\n", name, v[1], v[int((NR + 1) / 2)] }'
}
report "iso_walk" "${ours[@]}"
report "isoinfo -R -l" "${theirs[@]}"
