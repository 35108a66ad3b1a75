#!/usr/bin/env bash
# Checks that no library under src/ includes a header of a library above it: each library may
# include its own headers and those of the libraries it links (directly or through them), as the
# CMakeLists link lines say. Prints every offending include and fails when there is one.
# Usage: check-layers.sh [SOURCE_DIR]
set -euo pipefail
top=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$top/src"

# The libraries from the bottom up, each with the libraries it links (keep in step with the
# CMakeLists files). dkv_settings is src/config/settings.*; the rest of src/config is dkv_config.
declare -A links=(
  [platform]=""
  [settings]=""
  [output_stream]="platform settings"
  [tui]="platform settings output_stream"
  [channel]="tui output_stream"
  [config]="tui settings"
  [catalog]="config tui channel"
  [indexing]="catalog"
  [select]="indexing"
  [comments]="select"
  [output]="select channel"
  [utils]="indexing catalog"
  [dkfind]="utils select output"
  [dskvault]="indexing select output comments"
  [utility]="utils"
)

# The library a file of src/ belongs to.
library_of() {
  case $1 in
    platform/*) echo platform ;;
    config/settings.*) echo settings ;;
    config/*) echo config ;;
    output/stream/*) echo output_stream ;;
    output/channel/*) echo channel ;;
    output/*) echo output ;;
    tui/*) echo tui ;;
    catalog/*) echo catalog ;;
    indexing/*) echo indexing ;;
    select/*) echo select ;;
    comments/*) echo comments ;;
    utils/dkfind/* | app/dkfind_main.cpp) echo dkfind ;;
    utils/*) echo utils ;;
    app/dskvault_main.cpp | app/commands.* ) echo dskvault ;;
    app/*_main.cpp) echo utility ;;
    app/*) echo dskvault ;;
    *) echo unknown ;;
  esac
}

# Every library a library may include from: itself and all it links, through the links' links.
declare -A allowed=()
reach() {
  local lib=$1 dep
  for dep in ${links[$lib]}; do
    [[ " ${allowed[$2]} " == *" $dep "* ]] && continue
    allowed[$2]+=" $dep"
    reach "$dep" "$2"
  done
}
for lib in "${!links[@]}"; do
  allowed[$lib]=" $lib"
  reach "$lib" "$lib"
done

bad=0
while IFS= read -r file; do
  from=$(library_of "$file")
  if [[ $from == unknown ]]; then
    echo "check-layers: src/$file is in no library of this script's table" >&2
    bad=1
    continue
  fi
  while IFS=: read -r line header; do
    # Quoted includes name a path from src/, or a file beside the includer.
    [[ -f $header ]] || header=$(dirname "$file")/$header
    [[ -f $header ]] || continue
    to=$(library_of "$header")
    if [[ " ${allowed[$from]} " != *" $to "* ]]; then
      echo "src/$file:$line: includes \"${header}\" of $to, above $from" >&2
      bad=1
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
             sed -E 's/^([0-9]+):[^"]*"([^"]+)".*/\1:\2/')
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort)
if ((bad)); then
  echo "check-layers: a library includes from above it (or a file is in no library)" >&2
  exit 1
fi
echo "check-layers: every include points down"
