#!/usr/bin/env bash
# Installs the Debian packages of the lists given (files in scripts/, one package a line; default
# test-packages.txt) that are missing, as root or through sudo. A package counts as installed only
# when dpkg says so: a command of the same name on the PATH may be a stand-in or another program.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
(($#)) || set -- test-packages.txt
missing=()
for list in "$@"; do
  while read -r package _; do
    [[ -z $package || $package == \#* ]] && continue
    [[ $(dpkg-query -W -f='${Status}' "$package" 2>/dev/null) == "install ok installed" ]] ||
      missing+=("$package")
  done < "$here/$list"
done
if ((${#missing[@]})); then
  sudo=""
  [[ $(id -u) -ne 0 ]] && sudo=sudo
  echo "installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi
