#!/usr/bin/env bash
# Builds the Debian packages presetsbar, presetsbar-dev and presetsbar-refhost into
# build/debs/packages (or the folder given). Needs dpkg-dev (dpkg-shlibdeps) besides the
# build's own packages.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/debs/packages}
build=build/debs
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
      -DPB_TESTS=OFF -DPB_WERROR="${PB_WERROR:-OFF}"
cmake --build "$build"
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$PWD/cpack")
find "$build/cpack" -maxdepth 1 -name '*.deb' -exec cp {} "$out"/ \;
for deb in "$out"/*.deb; do
  echo "== $deb"
  dpkg-deb --field "$deb" Package Version Architecture Depends
done
