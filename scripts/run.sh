#!/usr/bin/env bash
# Installs the build tools when they are missing (Debian packages of scripts/build-packages.txt),
# builds the programs and starts dskvault in the current folder (C: is that folder), passing on
# its arguments; a first argument dksplit, dkmerge or dkstamp starts that program instead, with
# the arguments after it:
#   bash scripts/run.sh [CONFIG [CATALOGUE]]        bash scripts/run.sh dkmerge * A B OUT
# The build folder is shared with scripts/test.sh, which turns the tests and
# warnings-as-errors back on; this build tolerates warnings, so a newer compiler's new warnings
# never keep the program from running.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
bash "$src/scripts/install-test-deps.sh" build-packages.txt
cmake -S "$src" -B "$src/build" -DDKV_TESTS=OFF -DDKV_WERROR=OFF >/dev/null
cmake --build "$src/build" -j "$(nproc)"
program=dskvault
case "${1:-}" in
    dksplit | dkmerge | dkstamp) program=$1 && shift ;;
esac
exec "$src/build/bin/$program" "$@"
