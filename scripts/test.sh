#!/usr/bin/env bash
# Builds and tests every preset: dev, asan and m32, then runs each fuzz target briefly when
# clang with libFuzzer is installed ("fuzz" in the list; skipped without clang). Exits
# non-zero on any failure.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh || exit 1
presets=("${@:-dev asan m32 fuzz}")
read -r -a presets <<<"${presets[*]}"
status=0
summary=()
for p in "${presets[@]}"; do
  echo "=== preset $p ==="
  mkdir -p build
  if [[ $p == fuzz ]]; then
    if ! bash scripts/fuzz.sh --available; then
      summary+=("fuzz: skipped (no clang++ with libFuzzer)")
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
