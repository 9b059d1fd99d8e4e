#!/usr/bin/env bash
# Installs what is missing, builds, and runs all tests: first the normal build, then the same
# tests built with AddressSanitizer and UndefinedBehaviorSanitizer, then every fuzz target for a
# short time (CONFIGVIRM_FUZZ_SECONDS each, 25 by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
jobs=$(nproc)

"$root/scripts/build.sh" "$root/build"
(cd "$root/build" && ctest --output-on-failure -j "$jobs")

if [ "${CONFIGVIRM_SKIP_SANITIZERS:-0}" != 1 ]; then
  "$root/scripts/build.sh" "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DCONFIGVIRM_SANITIZE=ON \
    -DCONFIGVIRM_BENCH=OFF
  (cd "$root/build-sanitize" && ctest --output-on-failure -j "$jobs")
fi

if [ "${CONFIGVIRM_SKIP_FUZZ:-0}" != 1 ]; then
  "$root/scripts/fuzz.sh" "${CONFIGVIRM_FUZZ_SECONDS:-25}"
fi
