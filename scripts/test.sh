#!/usr/bin/env bash
# Builds and tests every preset: dev, asan and m32. Exits non-zero on any failure.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh || exit 1
presets=("${@:-dev asan m32}")
read -r -a presets <<<"${presets[*]}"
status=0
summary=()
for p in "${presets[@]}"; do
  echo "=== preset $p ==="
  mkdir -p build
  log="build/$p-build.log"
  if cmake --preset "$p" >"$log" 2>&1 && cmake --build --preset "$p" >>"$log" 2>&1; then
    if ctest --preset "$p"; then
      summary+=("$p: passed")
    else
      summary+=("$p: FAILED tests"); status=1
    fi
  else
    tail -n 60 "$log"
    summary+=("$p: FAILED build"); status=1
  fi
done
echo "=== summary ==="
printf '%s\n' "${summary[@]}"
exit $status
