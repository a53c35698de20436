#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# By hand, as root: installs the Debian packages into a fresh Debian 12 tree and uses them
# there as a host maker would. Builds the packages first when there are none.
#
#   packaging/test-debs-in-chroot.sh [ROOT] [PACKAGE-DIR]
#
# ROOT (default build/debian12-root) is made with debootstrap when it holds no system yet,
# from the mirror in DEBIAN_MIRROR or else the first one this machine's apt uses. In it the
# packages are installed with their declared dependencies, the minimal host is built from the
# sources presetsbar-dev ships against the installed SDK, and it and the reference host run
# on the offscreen platform. Needs debootstrap and network access to the mirror.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(realpath -m "${1:-build/debian12-root}")
debs=$(realpath -m "${2:-build/debs/packages}")
[[ $(id -u) -eq 0 ]] || { echo "run as root (chroot and mounts)" >&2; exit 2; }

if ! compgen -G "$debs/*.deb" >/dev/null; then
  bash scripts/package.sh "$debs"
fi
if [[ ! -f $root/etc/debian_version ]]; then
  mirror=${DEBIAN_MIRROR:-}
  if [[ -z $mirror ]]; then
    mirror=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  fi
  if [[ -z $mirror ]]; then
    mirror=$(awk '$1 == "deb" {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
  fi
  [[ -n $mirror ]] || { echo "no Debian mirror known: set DEBIAN_MIRROR" >&2; exit 2; }
  debootstrap --variant=minbase bookworm "$root" "$mirror"
fi

mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" || true; done
}
trap cleanup EXIT
for fs in proc sys dev; do
  mount --bind "/$fs" "$root/$fs"
  mounted+=("$root/$fs")
done
cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
                   DEBIAN_FRONTEND=noninteractive QT_QPA_PLATFORM=offscreen "$@"; }

rm -rf "$root/tmp/presetsbar-debs" && mkdir -p "$root/tmp/presetsbar-debs"
# The debug symbols are not needed to use the packages.
find "$debs" -maxdepth 1 -name '*.deb' ! -name '*-dbgsym_*' -exec cp {} "$root/tmp/presetsbar-debs/" \;
in_root apt-get update
# dpkg installs the packages; apt brings what they declare they depend on, and nothing else.
in_root sh -c 'dpkg -i /tmp/presetsbar-debs/*.deb || apt-get install -y --no-install-recommends -f'
in_root dpkg-query -W presetsbar presetsbar-runtime presetsbar-dev presetsbar-refhost
in_root apt-get install -y --no-install-recommends g++ cmake ninja-build

fail=0
in_root sh -c 'rm -rf /tmp/minimal-host &&
  cmake -S /usr/share/doc/presetsbar-dev/examples/minimal-host -B /tmp/minimal-host -G Ninja &&
  cmake --build /tmp/minimal-host'
for case in "Visual Presets|" "Visuelle Voreinstellungen|--lang de"; do
  expected=${case%%|*}
  read -r -a options <<<"${case#*|}"
  caption=$(in_root /tmp/minimal-host/minimal-host --print-caption "${options[@]}" 2>/dev/null || true)
  if [[ $caption == "$expected" ]]; then
    echo "ok: minimal host ${options[*]} prints \"$caption\""
  else
    echo "FAIL: minimal host ${options[*]} printed \"$caption\", not \"$expected\""
    fail=1
  fi
done
if errors=$(in_root refhost --data /tmp/refhost-data --quit 2>&1) &&
   ! grep -qE "not available|did not bind|kept" <<<"$errors"; then
  echo "ok: the reference host runs the bar"
else
  echo "FAIL: the reference host: $errors"
  fail=1
fi
exit $fail
