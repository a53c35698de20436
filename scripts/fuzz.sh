#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzz preset (clang, libFuzzer) and runs every target for a short while over its
# seed corpus, all targets at once. Exits non-zero when a target finds something; the input
# is left in build/fuzz/findings/<target>/.
#
#   scripts/fuzz.sh                 20 seconds per target (FUZZ_SECONDS to change)
#   scripts/fuzz.sh --available     exit 0 when clang++ with libFuzzer is there, else 1
#   scripts/fuzz.sh TARGET...       only these targets
#
# New inputs a run finds go to build/fuzz/corpus/<target>/, never into the seeds.
set -uo pipefail
cd "$(dirname "$0")/.."

pick() { for c in "$@"; do command -v "$c" >/dev/null 2>&1 && { echo "$c"; return 0; }; done; return 1; }
cxx=$(pick clang++ clang++-14) || cxx=""
cc=$(pick clang clang-14) || cc=""

libfuzzer_works() {
  [[ -n $cxx && -n $cc ]] || return 1
  local dir
  dir=$(mktemp -d) || return 1
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
    >"$dir/probe.cpp"
  "$cxx" -fsanitize=fuzzer,address,undefined "$dir/probe.cpp" -o "$dir/probe" >/dev/null 2>&1 &&
    "$dir/probe" -runs=1 >/dev/null 2>&1
  local ok=$?
  rm -rf "$dir"
  return $ok
}

if [[ ${1:-} == --available ]]; then
  libfuzzer_works
  exit $?
fi
if ! libfuzzer_works; then
  echo "fuzz: clang++ with libFuzzer is not available" >&2
  exit 1
fi

seconds=${FUZZ_SECONDS:-20}
mkdir -p build
log=build/fuzz-build.log
if ! { cmake --preset fuzz -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" &&
       cmake --build --preset fuzz; } >"$log" 2>&1; then
  tail -n 60 "$log"
  echo "fuzz: build FAILED"
  exit 1
fi

symbolizer=$(pick llvm-symbolizer llvm-symbolizer-14) && export ASAN_SYMBOLIZER_PATH=$(command -v "$symbolizer")
# A smaller quarantine keeps all targets at once within a small machine's memory.
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1:quarantine_size_mb=64}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

bin=build/fuzz/bin
targets=("$@")
if ((${#targets[@]} == 0)); then
  for t in "$bin"/*_fuzz; do targets+=("$(basename "$t")"); done
fi

pids=()
for t in "${targets[@]}"; do
  mkdir -p "build/fuzz/corpus/$t" "build/fuzz/findings/$t"
  "$bin/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
            -artifact_prefix="build/fuzz/findings/$t/" \
            "build/fuzz/corpus/$t" "fuzz/corpus/$t" >"build/fuzz/$t.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "build/fuzz/$t.log")
    cov=$(grep -o 'cov: [0-9]*' "build/fuzz/$t.log" | tail -n 1)
    echo "fuzz $t: passed (${runs:-?} runs, ${cov:-cov: ?})"
  else
    status=1
    echo "fuzz $t: FAILED; input in build/fuzz/findings/$t/"
    grep -E -m 5 'check failed|ERROR:|SUMMARY' "build/fuzz/$t.log"
  fi
done
exit $status
