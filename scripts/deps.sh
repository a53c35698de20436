#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the build, the tests and the demo need, only when missing.
# With --fuzz also clang with libFuzzer and the sanitizer runtimes, and the symbolizer that
# makes a finding's stack readable (scripts/fuzz.sh); scripts/test.sh asks for them whenever
# it fuzzes. gcc's own sanitizer runtimes (asan, tsan) come with g++.
set -euo pipefail
packages=(cmake ninja-build g++ g++-multilib googletest qt6-base-dev libgl-dev
          libsqlite3-dev libbenchmark-dev xvfb xauth fonts-dejavu-core
          qt6-tools-dev qt6-l10n-tools qt6-translations-l10n pkgconf
          gettext dpkg-dev binutils libmpv-dev ffmpeg icecast2 librsvg2-bin
          desktop-file-utils appstream groff-base playerctl dbus libtag1-dev)
if [[ ${1:-} == --fuzz ]]; then
  packages+=(clang-14 libclang-rt-14-dev llvm-14)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  # icecast2 is here for the tests, which start their own server on loopback: its package
  # would start a system-wide one on every interface with the package's stock passwords.
  # Service starts are refused while installing (unless the machine has its own policy),
  # and the service is left disabled.
  policy=/usr/sbin/policy-rc.d
  own_policy=0
  if [[ " ${missing[*]} " == *" icecast2 "* && ! -e $policy ]]; then
    printf '#!/bin/sh\nexit 101\n' | "${sudo_cmd[@]}" tee "$policy" >/dev/null
    "${sudo_cmd[@]}" chmod 755 "$policy"
    own_policy=1
  fi
  status=0
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}" || status=$?
  if ((own_policy)); then
    "${sudo_cmd[@]}" rm -f "$policy"
  fi
  if [[ " ${missing[*]} " == *" icecast2 "* ]]; then
    if command -v systemctl >/dev/null && [[ -d /run/systemd/system ]]; then
      "${sudo_cmd[@]}" systemctl disable --now icecast2 >/dev/null 2>&1 || true
    elif command -v update-rc.d >/dev/null; then
      "${sudo_cmd[@]}" update-rc.d icecast2 disable >/dev/null 2>&1 || true
    fi
  fi
  ((status == 0)) || exit "$status"
fi
