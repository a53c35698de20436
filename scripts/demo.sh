#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The main job: builds everything (dev preset) and runs the reference host with the bar on
# its sample library (scripts/run-host.sh). A build without the host (no Qt) runs the
# command-line check of the foundation instead, once under the process code page and once
# under Shift-JIS.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev
bin=build/dev/bin
if [[ -x $bin/refhost ]]; then
  exec bash scripts/run-host.sh "$@"
fi
"$bin/foundation_check"
KQ_CODEPAGE=932 "$bin/foundation_check"
