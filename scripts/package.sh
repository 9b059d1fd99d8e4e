#!/usr/bin/env bash
# Builds the release configuration and makes the Debian package:
#   scripts/package.sh [BUILD_DIR]   ->  BUILD_DIR/configvirm_<version>_<arch>.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-release}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DCONFIGVIRM_TESTS=OFF \
  -DCONFIGVIRM_BENCH=OFF
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/configvirm_*.deb
