#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang, in build-fuzz) and runs them on their seed corpora.
#   scripts/fuzz.sh --short [SECONDS]        every target for SECONDS (default 2) each: the test command
#   scripts/fuzz.sh TARGET [SECONDS] [ARGS]  one target for SECONDS (default 600), libFuzzer ARGS added
#   scripts/fuzz.sh --list                   the target names
# A long run keeps going after a fault (-fork=1 -ignore_crashes=1); each fault is written to
# build-fuzz/artifacts/TARGET/, the corpus grows in build-fuzz/corpus/TARGET/ and the log is
# build-fuzz/logs/TARGET.log. Without clang and its fuzzer runtime (libclang-rt-14-dev) it says
# so and does nothing. DKV_FIXTURE_DIR points at the tool-made fixtures (default build/fixtures).
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(catalogue config printer fat keys arc arj zip zoo lzh lbr hyp bmp gif pcx tif)
build=$PWD/build-fuzz
fixtures=${DKV_FIXTURE_DIR:-$PWD/build/fixtures}

if [[ ${1:-} == --list ]]; then
  printf '%s\n' "${targets[@]}"
  exit 0
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' > "$probe/p.cpp"
if ! command -v clang++ >/dev/null || ! clang++ -fsanitize=fuzzer,address,undefined \
    "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then
  echo "fuzz: SKIPPED: clang++ with its fuzzer runtime is not installed (Debian: clang, libclang-rt-14-dev)"
  exit 0
fi

CXX=clang++ cmake -S . -B "$build" -DDKV_FUZZ=ON -DDKV_TESTS=OFF >/dev/null
cmake --build "$build" -j "${DKV_FUZZ_BUILD_JOBS:-8}" --target "${targets[@]/#/fuzz_}" >/dev/null

# The seed files of a target: the tool-made fixtures and sample files of its format, the in-tree
# seeds and every regression file.
seeds() {
  local target=$1 pattern
  case $target in
    arc) pattern='archives/*.arc' ;;
    arj) pattern='archives/*.arj archives/*.a0?' ;;
    zip) pattern='archives/*.zip' ;;
    lzh) pattern='archives/*.lzh archives/*.lzs' ;;
    hyp) pattern='archives/*.hyp' ;;
    bmp | gif | pcx | tif) pattern="pictures/*.$target" ;;
    *) pattern='' ;;
  esac
  for p in $pattern; do compgen -G "$fixtures/$p" || true; done
  case $target in
    zoo | lbr) compgen -G "tests/data/corpus/*.$target" || true ;;
    printer) compgen -G "printers/*.DEF" || true ;;
  esac
  compgen -G "fuzz/seeds/$target/*" || true
  compgen -G "fuzz/regressions/$target/*" || true
}

# A small FAT12 image with a directory tree, a label and a few files, made by the real tools.
small_image() {
  local image=$1
  command -v mkfs.fat >/dev/null && command -v mcopy >/dev/null || return 0
  rm -f "$image"
  mkfs.fat -C -n SEEDLABEL "$image" 64 >/dev/null 2>&1 || return 0
  printf 'hello\r\n' > "$probe/HELLO.TXT"
  head -c 3000 /dev/zero | tr '\0' 'x' > "$probe/BIG.DAT"
  MTOOLS_SKIP_CHECK=1 mmd -i "$image" ::/UTIL ::/UTIL/DEEP 2>/dev/null || true
  MTOOLS_SKIP_CHECK=1 mcopy -i "$image" "$probe/HELLO.TXT" ::/ 2>/dev/null || true
  MTOOLS_SKIP_CHECK=1 mcopy -i "$image" "$probe/BIG.DAT" ::/UTIL/DEEP/ 2>/dev/null || true
}

prepare() {
  local target=$1 corpus=$build/corpus/$1
  mkdir -p "$corpus" "$build/artifacts/$target" "$build/logs"
  while read -r file; do
    [[ -n $file ]] && cp -n "$file" "$corpus/" 2>/dev/null || true
  done < <(seeds "$target")
  if [[ $target == fat ]]; then
    [[ -e $corpus/small.img ]] || small_image "$corpus/small.img"
    [[ -e $fixtures/images/f360.img && ! -e $corpus/f360.img ]] && cp "$fixtures/images/f360.img" "$corpus/"
  fi
  return 0
}

options() {
  local target=$1
  echo "-dict=fuzz/dict/$target.dict -artifact_prefix=$build/artifacts/$target/ -timeout=10"
  echo "-rss_limit_mb=2048 -malloc_limit_mb=256 -print_final_stats=1"
  [[ $target == fat ]] && echo "-max_len=400000" || echo "-max_len=65536"
}

if [[ ${1:-} == --short ]]; then
  seconds=${2:-2}
  failed=()
  for target in "${targets[@]}"; do
    prepare "$target"
    # The short run adds nothing to the corpus: what it finds goes to a scratch folder.
    mkdir -p "$probe/$target"
    if "$build/bin/fuzz_$target" $(options "$target") -max_total_time="$seconds" \
        "$probe/$target" "$build/corpus/$target" >"$build/logs/$target.short.log" 2>&1; then
      echo "fuzz: $target: $(grep -o 'cov: [0-9]*' "$build/logs/$target.short.log" | tail -1) edges," \
           "$(grep -o 'stat::number_of_executed_units: [0-9]*' "$build/logs/$target.short.log" | grep -o '[0-9]*$') runs"
    else
      echo "fuzz: $target: FAULT (build-fuzz/logs/$target.short.log):"
      grep -m 3 'ERROR\|SUMMARY' "$build/logs/$target.short.log" || true
      failed+=("$target")
    fi
  done
  ((${#failed[@]} == 0)) || { echo "fuzz: faults in: ${failed[*]}"; exit 1; }
  exit 0
fi

target=${1:?"usage: scripts/fuzz.sh --short [SECONDS] | TARGET [SECONDS] [libFuzzer args] | --list"}
[[ " ${targets[*]} " == *" $target "* ]] || { echo "fuzz: no target '$target' (--list)"; exit 2; }
seconds=${2:-600}
shift $(($# >= 2 ? 2 : 1))
prepare "$target"
echo "fuzz: $target for $seconds s, log in $build/logs/$target.log"
exec "$build/bin/fuzz_$target" $(options "$target") -max_total_time="$seconds" -fork=1 \
  -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 "$@" "$build/corpus/$target" \
  >"$build/logs/$target.log" 2>&1
