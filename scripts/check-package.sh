#!/usr/bin/env bash
# Checks what an installation ships: the desktop entry, the AppStream metadata, the package
# (lintian), and the installed programs' --version and manual pages.
#   scripts/check-package.sh PACKAGE.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deb=$1
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"

desktop-file-validate "$unpacked"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml
# Errors fail the check; warnings are shown.
lintian --fail-on error --suppress-tags-from-file "$root/data/lintian-overrides" "$deb"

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
  for option in $(QT_QPA_PLATFORM=offscreen "$unpacked/usr/bin/$program" "$help_option" \
                  | grep -o -- '--[a-z][a-z0-9-]*' | sort -u); do
    grep -q -- "$option" <<<"$manual" \
      || { echo "$program: $option of --help is not in its manual page"; exit 1; }
  done
done
echo "package checks passed: $(basename "$deb")"
