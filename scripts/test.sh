#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds and tests every preset: dev, asan, m32 and tsan, then runs each fuzz target briefly
# ("fuzz" in the list). Installs what the chosen presets need first, clang and libFuzzer too
# when fuzz is among them. Exits non-zero on any failure.
set -uo pipefail
cd "$(dirname "$0")/.."
presets=("${@:-dev asan m32 tsan fuzz}")
read -r -a presets <<<"${presets[*]}"
deps=()
for p in "${presets[@]}"; do
  [[ $p == fuzz ]] && deps=(--fuzz)
done
bash scripts/deps.sh "${deps[@]}" || exit 1
status=0
summary=()
for p in "${presets[@]}"; do
  echo "=== preset $p ==="
  mkdir -p build
  if [[ $p == fuzz ]]; then
    if ! bash scripts/fuzz.sh --available; then
      summary+=("fuzz: FAILED (clang++ with libFuzzer does not build a target)"); status=1
    elif bash scripts/fuzz.sh; then
      summary+=("fuzz: passed")
    else
      summary+=("fuzz: FAILED"); status=1
    fi
    continue
  fi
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
