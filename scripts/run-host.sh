#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the reference host of the dev build (scripts/demo.sh builds it) over a scratch
# library, so the demo always starts from the sample library and leaves nothing behind.
#
# With a display the host opens for a person; arguments go to the host. Without one it runs
# under a virtual X server: with arguments once, as given; without, the demo, which leaves
# screenshots of the docked bar playing a local clip of the sample library, the floating bar, and the German texts,
# then the docked and the floating bar on a screen shown at 1.5 and at 2 times the size,
# in screenshots/ and prints their paths.
set -euo pipefail
cd "$(dirname "$0")/.."
# PB_BUILD_DIR picks another build of the same tree.
bin=${PB_BUILD_DIR:-build/dev}/bin/refhost
if [[ ! -x $bin ]]; then
  echo "run-host: $bin is not built; scripts/demo.sh builds it" >&2
  exit 1
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/refhost.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

if [[ -n ${DISPLAY:-} ]]; then
  "$bin" --data "$scratch/data" "$@"
  exit
fi

virtual() { xvfb-run -a -s "-screen 0 1280x800x24" "$bin" "$@"; }
if (($#)); then
  virtual --data "$scratch/data" "$@"
  exit
fi

mkdir -p screenshots
# The sample library's local clips play into the null output: a virtual display has no sound.
export REFHOST_AUDIO_OUTPUT=${REFHOST_AUDIO_OUTPUT:-null}
virtual --data "$scratch/docked" --script "folder Jazz" --script "select 1" \
  --script activate --script "wait 2600" --screenshot screenshots/refhost.png
virtual --data "$scratch/floating" --script "folder Jazz" --script "select 3" \
  --script float --script "wait 400" --screenshot screenshots/refhost-floating.png
virtual --data "$scratch/german" --lang de --script "folder Jazz" --script "select 3" \
  --script activate --script "wait 1800" --script pause --screenshot screenshots/refhost-de.png
# The scaled sessions run on the same laptop-sized screen, where a window shown at twice the
# size has only 640 x 400 of room.
shots=(refhost refhost-floating refhost-de)
for factor in 1.5 2; do
  QT_SCALE_FACTOR=$factor xvfb-run -a -s "-screen 0 1280x800x24" "$bin" \
    --data "$scratch/docked-$factor" --script "folder Radio" --script "select 1" \
    --script "wait 300" --screenshot "screenshots/refhost-scale$factor.png"
  QT_SCALE_FACTOR=$factor xvfb-run -a -s "-screen 0 1280x800x24" "$bin" \
    --data "$scratch/floating-$factor" --script "folder Jazz" --script "select 3" \
    --script float --script "wait 300" --screenshot "screenshots/refhost-scale$factor-floating.png"
  shots+=("refhost-scale$factor" "refhost-scale$factor-floating")
done
for shot in "${shots[@]}"; do
  echo "screenshot: $PWD/screenshots/$shot.png"
done
