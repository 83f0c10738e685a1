#!/usr/bin/env bash
# Fuzzes the configuration loader for a bounded time (VTL_FUZZ_SECONDS, 30 by
# default) with clang's libFuzzer, AddressSanitizer and UBSan. The inputs in
# tests/fuzz/config-corpus/ run first, every time: seeds and the regression
# files of earlier findings. New interesting inputs go to build/fuzz/corpus/,
# which stays out of the repository.
#
# Exits non-zero on a crash, a hang, a memory fault or a broken invariant of
# the target. The input that did it is left in build/fuzz/artifacts/; once the
# fault is mended, copy it into tests/fuzz/config-corpus/ as a regression file.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${VTL_FUZZ_SECONDS:-30}
out="$root/build/fuzz"
mkdir -p "$out/corpus" "$out/artifacts"

# The portable library comes from a CMake tree of its own, compiled by clang
# with the fuzzer's coverage hooks and the sanitizers; the target links it.
flags="-O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
echo "=== fuzz: building ConfigFuzz"
{
  cmake -S "$root" -B "$out/tree" -G Ninja -DCMAKE_BUILD_TYPE= \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" &&
  cmake --build "$out/tree" --target vtl_core &&
  clang++ -std=c++20 $flags -fsanitize=fuzzer \
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion \
    -I"$root" "$root/tests/fuzz/ConfigFuzz.cpp" "$out/tree/libvtl_core.a" -pthread \
    -o "$out/ConfigFuzz"
} >"$out/build.log" 2>&1 || { tail -n 40 "$out/build.log"; echo "fuzz: build failed"; exit 1; }

# The target hands each input to the loader as a file; on a memory file
# system that costs a twentieth of a disk write.
scratch=${TMPDIR:-/tmp}
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then scratch=/dev/shm; fi

echo "=== fuzz: ConfigFuzz for ${seconds}s"
TMPDIR="$scratch" ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  "$out/ConfigFuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$out/artifacts/" -print_final_stats=1 \
  "$out/corpus" "$root/tests/fuzz/config-corpus" >"$out/ConfigFuzz.log" 2>&1
rc=$?
if [ $rc -ne 0 ]; then
  tail -n 60 "$out/ConfigFuzz.log"
  echo "fuzz: ConfigFuzz failed (exit $rc); inputs in $out/artifacts/"
  exit 1
fi
grep -E '^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units)' "$out/ConfigFuzz.log" | tail -n 2
echo "fuzz: ConfigFuzz passed"
