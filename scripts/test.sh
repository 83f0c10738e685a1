#!/usr/bin/env bash
# Every test of the project: installs what is missing, builds the native,
# sanitizer and Windows trees, and runs their tests (the Windows ones under
# Wine and Xvfb). Exits non-zero when anything fails.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/install-deps.sh" || exit 1

jobs=$(nproc)
# The compiler cache keys on paths relative to the checkout, so every tree
# and every clone of the project shares its entries.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
failures=()
# Minutes and seconds since the start, on each stage's heading, so a slow
# stage shows in the log.
elapsed() { printf '%d:%02d' $((SECONDS / 60)) $((SECONDS % 60)); }

configure_and_build() {  # name, build target (or all), extra cmake arguments...
  local name=$1 target=$2; shift 2
  echo "=== build: $name ($(elapsed))"
  cmake -S . -B "build/$name" -G Ninja -DVTL_WERROR=ON "$@" >"build/$name.log" 2>&1 &&
    cmake --build "build/$name" -j "$jobs" --target "$target" >>"build/$name.log" 2>&1
  local rc=$?
  if [ $rc -ne 0 ]; then
    tail -n 60 "build/$name.log"
    failures+=("build:$name")
  fi
  return $rc
}

passed=0
failed=0
run_ctest() {  # name, runner prefix... [-- ctest arguments...]
  local name=$1; shift
  local runner=() extra=()
  while (($#)) && [ "$1" != "--" ]; do runner+=("$1"); shift; done
  (($#)) && shift && extra=("$@")
  echo "=== tests: $name ($(elapsed))"
  "${runner[@]}" ctest --test-dir "build/$name" -j "$jobs" --output-on-failure --timeout 600 "${extra[@]}" 2>&1 | tee "build/$name-ctest.log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || failures+=("tests:$name")
  # "100% tests passed, 0 tests failed out of 57"
  local summary total bad
  summary=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "build/$name-ctest.log" | tail -n 1)
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
  bad=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$summary")
  if [ -n "$summary" ]; then
    passed=$((passed + total - bad))
    failed=$((failed + bad))
  else
    failed=$((failed + 1))
  fi
}

mkdir -p build
if configure_and_build native all -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVTL_BENCH=ON; then
  run_ctest native
fi
if configure_and_build asan all -DCMAKE_BUILD_TYPE=Debug -DVTL_SANITIZE=address; then
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 run_ctest asan env
fi
# ThreadSanitizer judges only code that runs on several threads: it builds and
# runs just those tests.
if configure_and_build tsan vtl_thread_tests -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVTL_SANITIZE=thread; then
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 run_ctest tsan env -- -L threads
fi
if configure_and_build windows all -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake"; then
  export WINEPREFIX="$root/build/windows/wineprefix" WINEDEBUG=-all
  run_ctest windows "$root/scripts/wine-session.sh"
  unset WINEPREFIX
fi
if [ -x "$root/scripts/fuzz.sh" ]; then
  echo "=== fuzz: every parser of outside bytes ($(elapsed))"
  if "$root/scripts/fuzz.sh"; then passed=$((passed + 1)); else failures+=("fuzz"); failed=$((failed + 1)); fi
fi

for failure in "${failures[@]}"; do
  case $failure in build:*) failed=$((failed + 1)) ;; esac
done
((${#failures[@]})) && echo "FAILED: ${failures[*]}"
echo "=== done ($(elapsed))"
echo "$passed passed, $failed failed"
((${#failures[@]} == 0))
