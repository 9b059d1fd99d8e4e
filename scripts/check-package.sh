#!/usr/bin/env bash
# Checks what an installation ships: the desktop entry, the AppStream metadata, the package
# (lintian), and the installed programs' --version and manual pages.
#   scripts/check-package.sh PACKAGE.deb
set -euo pipefail
# The Russian words of --help and of the manual pages are compared as characters.
export LC_ALL=C.UTF-8
root=$(cd "$(dirname "$0")/.." && pwd)
deb=$1
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"

desktop-file-validate "$unpacked"/usr/share/applications/*.desktop
# With the network: every address the metadata names must exist; warnings fail too.
appstreamcli validate --strict "$unpacked"/usr/share/metainfo/*.metainfo.xml
# Errors and warnings both fail the check.
lintian --fail-on error,warning --suppress-tags-from-file "$root/data/lintian-overrides" "$deb"

for program in configvirm configvirm-cli dk-emulator; do
  version=$(QT_QPA_PLATFORM=offscreen "$unpacked/usr/bin/$program" --version)
  echo "$version"
  [[ $version == "$program $(dpkg-deb -f "$deb" Version)" ]] \
    || { echo "$program --version says \"$version\", the package is $(dpkg-deb -f "$deb" Version)"; exit 1; }
  # The manual page is made from --help: every option of --help appears in it.
  page="$unpacked/usr/share/man/man1/$program.1.gz"
  [ -s "$page" ] || { echo "missing manual page of $program"; exit 1; }
  manual=$(zcat "$page" | sed 's/\\-/-/g')
  help_option=--help
  [ "$program" = configvirm-cli ] && help_option=--help-all
  help=$(QT_QPA_PLATFORM=offscreen "$unpacked/usr/bin/$program" "$help_option")
  for option in $(grep -o -- '--[a-z][a-z0-9-]*' <<<"$help" | sort -u); do
    grep -q -- "$option" <<<"$manual" \
      || { echo "$program: $option of --help is not in its manual page"; exit 1; }
  done
  # A page made in the wrong locale shows "??" for every Russian letter.
  words=$(grep -oP '\p{Cyrillic}+' <<<"$help" | sort -u) || true
  for word in $words; do
    grep -qF -- "$word" <<<"$manual" \
      || { echo "$program: \"$word\" of --help is not in its manual page"; exit 1; }
  done
  if grep -qF '??' <<<"$manual" && ! grep -qF '??' <<<"$help"; then
    echo "$program: its manual page holds \"??\" where --help has none"; exit 1
  fi
done

# Every option of dk-emulator that takes a value gives its default, in --help and in the page
# (the guide relies on the ports).
help=$("$unpacked/usr/bin/dk-emulator" --help)
manual=$(zcat "$unpacked/usr/share/man/man1/dk-emulator.1.gz" | sed 's/\\-/-/g' | tr -s ' \n' '  ')
while read -r entry; do
  [[ $entry == *"<"* ]] || continue
  default=$(grep -o '(default: [^)]*)' <<<"$entry" || true)
  [ -n "$default" ] || { echo "dk-emulator --help gives no default: $entry"; exit 1; }
  grep -qF -- "$default" <<<"$manual" \
    || { echo "dk-emulator: \"$default\" of --help is not in its manual page"; exit 1; }
done < <(awk '/^  -/ { if (entry != "") print entry; entry = $0; next }
              /^   / && entry != "" { entry = entry " " $0; next }
              { if (entry != "") print entry; entry = "" }
              END { if (entry != "") print entry }' <<<"$help" | tr -s ' ')
echo "package checks passed: $(basename "$deb")"
