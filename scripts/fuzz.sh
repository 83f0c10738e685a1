#!/usr/bin/env bash
# Fuzzes every parser of bytes from outside with clang's libFuzzer,
# AddressSanitizer and UBSan, each target for a bounded time
# (VTL_FUZZ_SECONDS, 10 by default; the configuration loader three times as
# long). Pass target names to run only those ("scripts/fuzz.sh ProcPidStat").
#
# Each target starts from its seeds: the matching fixture files under
# tests/fixtures/ and its own folder tests/fuzz/corpus/TARGET/, which also
# keeps the regression files of earlier findings. New interesting inputs go
# to build/fuzz/corpus/TARGET/, which stays out of the repository.
#
# Exits non-zero on a crash, a hang, a memory fault or a broken property of a
# target. The input that did it is left in build/fuzz/artifacts/; once the
# fault is mended, copy it into the target's corpus folder as a regression
# file (and add a unit test for it).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${VTL_FUZZ_SECONDS:-10}
out="$root/build/fuzz"
fixtures="$root/tests/fixtures"
mkdir -p "$out/artifacts"

# TARGET|libraries|seed fixtures (globs under tests/fixtures/)|seconds factor
targets=(
  "Config|core||3"
  "CaseFold|core||1"
  "ProcPidStat|linux|linux/*/proc/[0-9]*/stat|1"
  "ProcPidStatus|linux|linux/*/proc/[0-9]*/status linux/*/proc/[0-9]*/io|1"
  "ProcStat|linux|linux/*/proc/stat|1"
  "CpuInfo|linux|linux/*/proc/cpuinfo|1"
  "MemInfo|linux|linux/*/proc/meminfo linux/*/proc/swaps|1"
  "DiskStats|linux|linux/*/proc/diskstats linux/*/proc/self/mountinfo|1"
  "MountInfo|linux|linux/*/proc/self/mountinfo|1"
  "PowerSupply|linux|linux/*/sys/class/power_supply/*/uevent|1"
  "DesktopEntry|linux||1"
  "ProcNet|linux|sockdiag/proc-net-* sockdiag/*.bin|1"
  "ProcessSnapshot|winportable||1"
  "PagefileEntries|winportable|memory/*.bin|1"
  "CpuTopology|winportable||1"
  "MultiString|winportable||1"
  "CounterNames|winportable||1"
  "MetricsRequest|cli||1"
)

selected=("$@")
wanted() {
  [ ${#selected[@]} -eq 0 ] && return 0
  local name
  for name in "${selected[@]}"; do [ "$name" = "$1" ] && return 0; done
  return 1
}

# The libraries come from a CMake tree of their own, compiled by clang with
# the fuzzer's coverage hooks and the sanitizers; the targets link them.
flags="-O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
echo "=== fuzz: building the libraries"
{
  cmake -S "$root" -B "$out/tree" -G Ninja -DCMAKE_BUILD_TYPE= \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" &&
  cmake --build "$out/tree" --target vtl_core vtl_sampling vtl_winportable vtl_linux vtl_cli
} >"$out/build.log" 2>&1 || { tail -n 40 "$out/build.log"; echo "fuzz: build failed"; exit 1; }

libraries_of() {
  case "$1" in
    core) echo "$out/tree/libvtl_core.a" ;;
    winportable) echo "$out/tree/libvtl_winportable.a $out/tree/libvtl_sampling.a $out/tree/libvtl_core.a" ;;
    linux) echo "$out/tree/libvtl_linux.a $out/tree/libvtl_sampling.a $out/tree/libvtl_core.a -lsystemd" ;;
    cli) echo "$out/tree/app/libvtl_cli.a $out/tree/libvtl_core.a" ;;
  esac
}

# Targets that hand their input to a loader as a file do so on a memory file
# system when there is one: a twentieth of the cost of a disk write.
scratch=${TMPDIR:-/tmp}
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then scratch=/dev/shm; fi

# One target: builds it, seeds it and fuzzes it; its report goes to stdout.
fuzz_one() {
  local name=$1 libraries=$2 seeds=$3 factor=$4
  local target="${name}Fuzz"
  echo "=== fuzz: $target for $((seconds * factor))s"
  # shellcheck disable=SC2046 # the library list is words
  if ! clang++ -std=c++20 $flags -fsanitize=fuzzer \
      -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion \
      -I"$root" "$root/tests/fuzz/$target.cpp" $(libraries_of "$libraries") -pthread \
      -o "$out/$target" >"$out/$target.build.log" 2>&1; then
    tail -n 40 "$out/$target.build.log"
    echo "fuzz: $target did not build"
    return 1
  fi
  local seed_dir="$out/seeds/$name"
  rm -rf "$seed_dir"
  mkdir -p "$seed_dir" "$out/corpus/$name"
  local pattern file
  for pattern in $seeds; do
    for file in "$fixtures"/$pattern; do
      [ -f "$file" ] && cp "$file" "$seed_dir/$(echo "${file#"$fixtures"/}" | tr '/' '_')"
    done
  done
  local regressions="$root/tests/fuzz/corpus/$name"
  [ -d "$regressions" ] || regressions=""
  TMPDIR="$scratch" ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$out/$target" -max_total_time="$((seconds * factor))" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$out/artifacts/$name-" -print_final_stats=1 \
    "$out/corpus/$name" "$seed_dir" $regressions >"$out/$target.log" 2>&1
  local rc=$?
  if [ $rc -ne 0 ]; then
    tail -n 60 "$out/$target.log"
    echo "fuzz: $target failed (exit $rc); inputs in $out/artifacts/"
    return 1
  fi
  grep -E '^stat::number_of_executed_units' "$out/$target.log" | tail -n 1
  echo "fuzz: $target passed"
}

# As many targets at once as there are processors: each fuzzes for its
# time on a processor of its own, so the run is shorter and no target gets
# less fuzzing. Reports are printed in the list's order once all are done.
slots=$(nproc)
names=()
for entry in "${targets[@]}"; do
  IFS='|' read -r name libraries seeds factor <<<"$entry"
  wanted "$name" || continue
  while [ "$(jobs -rp | wc -l)" -ge "$slots" ]; do wait -n; done
  names+=("$name")
  ( fuzz_one "$name" "$libraries" "$seeds" "$factor" >"$out/$name.report" 2>&1
    echo $? >"$out/$name.rc" ) &
done
wait
failed=0
for name in "${names[@]}"; do
  cat "$out/$name.report"
  [ "$(cat "$out/$name.rc")" = 0 ] || failed=1
done
exit $failed
