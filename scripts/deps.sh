#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, only when missing.
# With --fuzz also clang with libFuzzer and the sanitizer runtimes, and the symbolizer that
# makes a finding's stack readable (scripts/fuzz.sh).
set -euo pipefail
packages=(cmake ninja-build g++ g++-multilib googletest qt6-base-dev libgl-dev
          libsqlite3-dev libbenchmark-dev xvfb xauth fonts-dejavu-core
          qt6-tools-dev qt6-l10n-tools qt6-translations-l10n pkgconf
          gettext dpkg-dev binutils)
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
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
