#!/usr/bin/env bash
# Installs the package on a fresh Debian 12 (a debootstrap chroot) with its dependencies, as a
# user's machine gets it, and checks what a user would: the programs run, a timing sheet is made,
# the configurator shows its window on X11 (under Xvfb), and removing the package leaves nothing.
# The chroot is unmounted and deleted at the end, also when the script fails or is stopped.
#   scripts/verify-package-chroot.sh PACKAGE.deb
# Needs root and Debian's mirror; takes a few minutes, so it is not part of the test command.
set -euo pipefail
deb=$(realpath "$1")
mirror=${CONFIGVIRM_DEBIAN_MIRROR:-http://deb.debian.org/debian}
command -v debootstrap >/dev/null || apt-get install -y -qq debootstrap
target=$(mktemp -d /tmp/configvirm-chroot.XXXXXX)
chmod 755 "$target" # the root folder of the system inside, which apt's own user walks through
mounted=() # innermost last

cleanup() {
  set +e
  # Programs still running inside (an X server, the configurator) hold the mounts.
  for proc in /proc/[0-9]*; do
    [ "$(readlink "$proc/root" 2>/dev/null)" = "$target" ] && kill -9 "${proc#/proc/}" 2>/dev/null
  done
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}"
  done
  if grep -q " $target/" /proc/self/mounts; then
    echo "still mounted under $target, not deleted:" >&2
    grep " $target/" /proc/self/mounts >&2
    return
  fi
  rm -rf --one-file-system "$target"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

mount_in() { # TYPE SOURCE PATH-IN-CHROOT [OPTIONS]
  mkdir -p "$target$3"
  if [ "$1" = bind ]; then
    mount --bind "$2" "$target$3"
  else
    mount -t "$1" ${4:+-o "$4"} "$2" "$target$3"
  fi
  mounted+=("$target$3")
}

debootstrap --variant=minbase bookworm "$target" "$mirror" >/dev/null
# What apt, the X server and the programs need of a running system.
mount_in proc proc /proc
mount_in sysfs sysfs /sys
mount_in bind /dev /dev
mount_in devpts devpts /dev/pts newinstance,ptmxmode=0666
mount_in tmpfs tmpfs /dev/shm mode=1777
cp "$deb" "$target/tmp/"
cp /etc/resolv.conf "$target/etc/resolv.conf"

cat >"$target/tmp/verify.sh" <<'IN_CHROOT'
set -euo pipefail
package=/tmp/$1
apt-get update -qq
# The tools of the checks and the package's dependencies come first: what removing the package
# must take away is the package's own, and the packages it pulls in stay installed anyway.
apt-get install -y -qq --no-install-recommends xvfb xauth x11-utils poppler-utils >/dev/null
apt-get satisfy -y -qq "$(dpkg-deb -f "$package" Depends)" >/dev/null
snapshot() {
  find /usr /etc /opt /var /root -xdev \
    -path /var/cache -prune -o -path /var/log -prune -o -path /var/lib/apt -prune \
    -o -path /var/lib/dpkg -prune -o -path /root/.cache -prune -o -print | sort
}
snapshot >/tmp/before.txt

apt-get install -y -qq "$package" >/dev/null
echo "installed: $(dpkg-query -W -f='${Package} ${Version}' configvirm)"
configvirm-cli --version
dk-emulator --version
QT_QPA_PLATFORM=offscreen configvirm --version
for page in configvirm configvirm-cli dk-emulator; do
  man -w "$page" >/dev/null 2>&1 || [ -s "/usr/share/man/man1/$page.1.gz" ]
done
ls /usr/share/applications/org.configvirm.ConfigVIRM.desktop \
  /usr/share/metainfo/org.configvirm.ConfigVIRM.metainfo.xml >/dev/null

# A project and its timing sheet, read back as text: the fonts came with the package.
cd /tmp
configvirm-cli new new.virm
configvirm-cli info new.virm
configvirm-cli report new.virm --out sheet.pdf
pages=$(pdfinfo sheet.pdf | awk '/^Pages:/ { print $2 }')
[ "${pages:-0}" -ge 1 ] || { echo "the timing sheet has no pages"; exit 1; }
if ! grep -q "Проект светофорного объекта" <<<"$(pdftotext sheet.pdf -)"; then
  echo "the timing sheet holds no readable title; its fonts and first lines:"
  pdffonts sheet.pdf
  pdftotext -l 1 sheet.pdf - | head -20
  exit 1
fi
echo "timing sheet: $pages pages"

# The configurator on the real X11 platform: its main window is mapped.
Xvfb :99 -screen 0 1280x1024x24 -nolisten tcp >/tmp/xvfb.log 2>&1 &
xvfb=$!
export DISPLAY=:99
for _ in $(seq 50); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.2; done
QT_QPA_PLATFORM=xcb configvirm >/tmp/configvirm.log 2>&1 &
gui=$!
window=
for _ in $(seq 100); do
  window=$(xwininfo -root -tree | awk '/\("configvirm" / { print $1; exit }')
  [ -n "$window" ] && xwininfo -id "$window" | grep -q "Map State: IsViewable" && break
  window=
  kill -0 "$gui" 2>/dev/null || break
  sleep 0.2
done
[ -n "$window" ] || { echo "no window of configvirm on X11:"; cat /tmp/configvirm.log; exit 1; }
echo "configvirm window on X11: $(xwininfo -id "$window" | awk '/Width:|Height:/ { printf "%s ", $2 }')"
kill "$gui" "$xvfb"
wait "$gui" "$xvfb" 2>/dev/null || true
unset DISPLAY

# Removing the package leaves the system as it was before the package came.
apt-get purge -y -qq configvirm >/dev/null
snapshot >/tmp/after.txt
if ! diff /tmp/before.txt /tmp/after.txt; then
  echo "removing the package left the above behind"
  exit 1
fi
echo "removed: nothing left"
IN_CHROOT
# In the background, so that a stop ends the run at once.
chroot "$target" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
  DEBIAN_FRONTEND=noninteractive /bin/bash /tmp/verify.sh "$(basename "$deb")" &
wait $!
echo "the package installed, ran and was removed cleanly on a fresh Debian 12"
