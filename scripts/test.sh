#!/usr/bin/env bash
# Installs what is missing, builds, and runs all tests: first the normal build, then the checks of
# the Debian package made from it, then the same tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer, then every fuzz target for a short time (CONFIGVIRM_FUZZ_SECONDS
# each, 25 by default). Warnings are errors in these builds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
jobs=$(nproc)

"$root/scripts/build.sh" "$root/build" -DCONFIGVIRM_WERROR=ON
(cd "$root/build" && ctest --output-on-failure -j "$jobs")

rm -f "$root"/build/configvirm_*.deb
(cd "$root/build" && cpack -G DEB >/dev/null)
"$root/scripts/check-package.sh" "$root"/build/configvirm_*.deb

if [ "${CONFIGVIRM_SKIP_SANITIZERS:-0}" != 1 ]; then
  "$root/scripts/build.sh" "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DCONFIGVIRM_SANITIZE=ON \
    -DCONFIGVIRM_BENCH=OFF -DCONFIGVIRM_WERROR=ON
  (cd "$root/build-sanitize" && ctest --output-on-failure -j "$jobs")
fi

if [ "${CONFIGVIRM_SKIP_FUZZ:-0}" != 1 ]; then
  "$root/scripts/fuzz.sh" "${CONFIGVIRM_FUZZ_SECONDS:-25}"
fi
