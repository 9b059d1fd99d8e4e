#!/usr/bin/env bash
# The soak test (not part of scripts/test.sh): the configurator's live state monitor runs against
# the emulator, which loses 10% of its answers, with the command console open, for SECONDS
# (default 600); the configurator's memory at the end must be within ALLOWED_MB (default 4) of
# that after the first minute.
#   scripts/soak.sh [SECONDS [ALLOWED_MB]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
allowed=${2:-4}
"$root/scripts/build.sh" "$root/build" -- --target monitor-soak dk-emulator

work=$(mktemp -d)
"$root/build/emulator/dk-emulator" --udp-port 0 --reply-port 0 --drop 0.1 --seed 7 \
  2>"$work/emulator.log" &
emulator=$!
trap 'kill "$emulator" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do
  grep -q 'UDP' "$work/emulator.log" && break
  sleep 0.1
done
port=$(sed -n 's/.*UDP [0-9.]*:\([0-9]*\),.*/\1/p' "$work/emulator.log")
[ -n "$port" ] || { cat "$work/emulator.log"; exit 1; }

soak=("$root/build/soak/monitor-soak" "127.000.000.001:$port" "$seconds" "$allowed")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x1024x24" "${soak[@]}"
else
  "${soak[@]}"
fi
