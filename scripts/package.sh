#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages from debian/ with dpkg-buildpackage and checks them with lintian.
# The build runs in a copy of the tree (the files git knows plus new ones it does not
# ignore), so nothing of it lands in the working tree; the packages end up in
# build/debs/packages (or the folder given) and lintian's report beside them.
#
#   scripts/package.sh [OUT-DIR]
#
# Exits non-zero when the build fails or lintian reports an error. Needs dpkg-dev, debhelper
# and lintian besides the build's own packages (debian/control, Build-Depends).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/debs/packages}")
version=$(dpkg-parsechangelog -S Version)
work=$(mktemp -d "${TMPDIR:-/tmp}/presetsbar-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
tree=$work/presetsbar-$version
mkdir -p "$tree"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [[ -e $f ]] && printf '%s\0' "$f"; done |
  tar --null -T - -cf - | tar -xf - -C "$tree"

jobs=${PB_PACKAGE_JOBS:-6}
(cd "$tree" && DEB_BUILD_OPTIONS="parallel=$jobs ${DEB_BUILD_OPTIONS:-}" \
   dpkg-buildpackage -us -uc -b) >"$work/build.log" 2>&1 || {
  tail -n 80 "$work/build.log"
  echo "package: dpkg-buildpackage FAILED" >&2
  exit 1
}
mkdir -p "$out"
rm -f "$out"/*.deb "$out"/*.ddeb
changes=$(find "$work" -maxdepth 1 -name '*.changes' | head -n 1)
cp "$work"/*.deb "$out"/
cp "$work/build.log" "$out/build.log"

status=0
lintian --info --display-info --pedantic "$changes" >"$out/lintian.txt" 2>&1 || true
cat "$out/lintian.txt"
grep -q '^E: ' "$out/lintian.txt" && status=1
for deb in "$out"/*.deb; do
  printf '%s\n' "== $(basename "$deb")"
  dpkg-deb --field "$deb" Package Version Architecture Multi-Arch Depends
done
((status == 0)) || echo "package: lintian reports errors" >&2
exit $status
