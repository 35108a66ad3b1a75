#!/usr/bin/env bash
# Builds the programs and starts dskvault in the current folder (C: is that folder); a first
# argument dksplit, dkmerge or dkstamp starts that program instead, with the arguments after it:
#   bash scripts/run.sh [CONFIG [CATALOGUE]]        bash scripts/run.sh dkmerge * A B OUT
# The build folder is shared with scripts/test.sh, which turns the tests back on.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$src" -B "$src/build" -DDKV_TESTS=OFF >/dev/null
cmake --build "$src/build" -j "$(nproc)"
program=dskvault
case "${1:-}" in
    dksplit | dkmerge | dkstamp) program=$1 && shift ;;
esac
exec "$src/build/bin/$program" "$@"
