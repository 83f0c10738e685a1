#!/usr/bin/env bash
# Builds what is missing and runs the console front end under Wine on this
# machine: `scripts/run.sh` prints one report (--once); any arguments given
# are passed on instead (e.g. `scripts/run.sh --json`, `scripts/run.sh --search svchost`).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

build="$root/build/windows"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
fi
cmake --build "$build" --target vantrel-cli >/dev/null
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all
(($#)) || set -- --once
exec "$root/scripts/wine-session.sh" wine "$build/app/vantrel-cli.exe" "$@"
