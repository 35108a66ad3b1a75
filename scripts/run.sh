#!/usr/bin/env bash
# Builds the programs and starts dskvault in the current folder (C: is that folder). The build
# folder is shared with scripts/test.sh, which turns the tests back on.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$src" -B "$src/build" -DDKV_TESTS=OFF >/dev/null
cmake --build "$src/build" -j "$(nproc)"
exec "$src/build/bin/dskvault" "$@"
