#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer) into
# build-fuzz and runs each for a bounded time:
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]      default: 600 seconds each, every target
#
# Each target starts from a copy of its seeds in fuzz/corpus/TARGET (the repository's seeds are
# never written) with its dictionary from fuzz/dict. CONFIGVIRM_FUZZ_CORPUS=DIR keeps the grown
# corpora in DIR/TARGET instead, so that long runs go on where the last one ended. An input that
# crashes, hangs or trips a sanitizer is kept in build-fuzz/findings and fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
shift || true
build="$root/build-fuzz"
findings="$build/findings"

# Target, dictionary, further libFuzzer options.
targets=(
  "project_file_fuzz project.dict -max_len=32768"
  "answer_fuzz protocol.dict -max_len=8192"
  "transfer_fuzz protocol.dict -max_len=8192"
  "emulator_command_fuzz protocol.dict -max_len=8192"
  "link_settings_fuzz link_settings.dict -max_len=64"
  "project_text_fuzz project_text.dict -max_len=16384"
)

wanted=("$@")
chosen=()
for entry in "${targets[@]}"; do
  name=${entry%% *}
  if ((${#wanted[@]} == 0)) || [[ " ${wanted[*]} " == *" $name "* ]]; then
    chosen+=("$entry")
  fi
done
if ((${#chosen[@]} == 0)); then
  echo "fuzz.sh: no such target: ${wanted[*]}" >&2
  exit 2
fi

names=()
for entry in "${chosen[@]}"; do names+=("${entry%% *}"); done
"$root/scripts/build.sh" "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCONFIGVIRM_FUZZ=ON -DCONFIGVIRM_TESTS=OFF -DCONFIGVIRM_BENCH=OFF -- --target "${names[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$findings"
failed=0
summary=()
for entry in "${chosen[@]}"; do
  read -r name dict options <<<"$entry"
  if [ -n "${CONFIGVIRM_FUZZ_CORPUS:-}" ]; then
    corpus="$CONFIGVIRM_FUZZ_CORPUS/$name"
  else
    corpus="$work/$name"
  fi
  mkdir -p "$corpus"
  cp -n "$root/fuzz/corpus/$name"/* "$corpus"/
  log="$work/$name.log"
  echo "== $name: $seconds s"
  # Qt keeps allocations for the whole process; leaks are looked for by the test suites.
  status=0
  ASAN_OPTIONS=detect_leaks=0 "$build/fuzz/$name" "$corpus" -dict="$root/fuzz/dict/$dict" \
    -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/$name-" $options >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  coverage=$(grep -o 'cov: [0-9]* ft: [0-9]* corp: [0-9]*' "$log" | tail -1)
  if ((status != 0)); then
    failed=1
    tail -40 "$log"
    summary+=("$name: FAILED ($(grep -o 'SUMMARY: .*' "$log" | head -1)); findings in $findings")
  else
    summary+=("$name: ${runs:-?} executions, ${coverage:-no coverage line}")
  fi
done
echo "== fuzzing, $seconds s a target"
printf '%s\n' "${summary[@]}"
exit $failed
