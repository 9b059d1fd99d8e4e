#!/usr/bin/env bash
# Configures and builds into the given folder:
#   scripts/build.sh BUILD_DIR [cmake options...] [-- build options, e.g. --target NAME]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
shift
configure=()
while (($#)) && [ "$1" != "--" ]; do
  configure+=("$1")
  shift
done
(($#)) && shift
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja "${launcher[@]}" "${configure[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)" "$@"
