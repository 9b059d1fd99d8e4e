#!/usr/bin/env bash
# Fails when a C++ file of the project is not formatted by the root .clang-format, and shows
# what would change, so the style cannot drift (CTest runs it as format_check).
#   scripts/check-format.sh [CLANG_FORMAT]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
clang_format=${1:-clang-format-14}
command -v "$clang_format" >/dev/null \
  || { echo "$clang_format not found: scripts/install-deps.sh installs it"; exit 1; }
cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # Tracked files and new ones not yet added; a file deleted but not committed is left out.
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' \
                       | while read -r f; do [ -f "$f" ] && echo "$f"; done)
else
  mapfile -t files < <(find . -path './build*' -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) \
                       -print)
fi
"$clang_format" --dry-run -Werror "${files[@]}"
echo "format checked: ${#files[@]} files"
