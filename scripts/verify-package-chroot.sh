#!/usr/bin/env bash
# Installs the package on a fresh Debian 12 (a debootstrap chroot) with its dependencies and runs
# the programs there: scripts/verify-package-chroot.sh PACKAGE.deb [CHROOT_DIR]
# Needs root and Debian's mirror; takes a few minutes, so it is not part of the test command.
set -euo pipefail
deb=$(realpath "$1")
target=${2:-$(mktemp -d /tmp/configvirm-chroot.XXXXXX)}
command -v debootstrap >/dev/null || apt-get install -y -qq debootstrap
[ -x "$target/bin/bash" ] || debootstrap --variant=minbase bookworm "$target" http://deb.debian.org/debian
cp "$deb" "$target/tmp/"
mount --bind /proc "$target/proc"
trap 'umount "$target/proc"' EXIT
chroot "$target" /bin/bash -euo pipefail -c "
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq /tmp/$(basename "$deb") >/dev/null
  configvirm-cli --version
  configvirm-cli new /tmp/new.virm && ls -l /tmp/new.virm
  configvirm-cli info /tmp/new.virm
  QT_QPA_PLATFORM=offscreen configvirm --version
  dk-emulator --version
  man -w configvirm-cli 2>/dev/null || ls /usr/share/man/man1/configvirm-cli.1.gz
  ls /usr/share/applications/org.configvirm.ConfigVIRM.desktop /usr/share/metainfo/
"
echo "installed and ran in $target"
