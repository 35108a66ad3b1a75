#!/usr/bin/env bash
# Installs the build tools when they are missing (Debian packages of scripts/build-packages.txt),
# builds the programs and starts dskvault in the current folder (C: is that folder), passing on
# its arguments. The build folder is shared with scripts/test.sh, which turns the tests and
# warnings-as-errors back on; this build tolerates warnings, so a newer compiler's new warnings
# never keep the program from running.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
bash "$src/scripts/install-test-deps.sh" build-packages.txt
cmake -S "$src" -B "$src/build" -DDKV_TESTS=OFF -DDKV_WERROR=OFF >/dev/null
cmake --build "$src/build" -j "$(nproc)"
exec "$src/build/bin/dskvault" "$@"
