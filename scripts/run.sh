#!/usr/bin/env bash
# Installs what is missing, builds, and starts the configurator.
# Without a display, the configurator is started on a virtual one (Xvfb).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$root/build/app/configvirm" "$@"
fi
exec "$root/build/app/configvirm" "$@"
