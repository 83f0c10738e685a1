#!/usr/bin/env bash
# Builds what is missing and runs Vantrel under Wine on this machine.
#   scripts/run.sh            the window: opens on $DISPLAY; with no display it
#                             runs on a virtual one, saves a screenshot of each
#                             of the nine pages and names their folder last
#   scripts/run.sh --cli ...  the console front end (default --once), e.g.
#                             scripts/run.sh --cli --json
#   scripts/run.sh --native   the Linux (GTK) window, built natively: on the
#                             desktop's display, or with none the same tour
# The window reads and writes vantrel.cfg in the current directory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

if [ "${1:-}" = --native ]; then
  native="$root/build/native"
  if [ ! -f "$native/build.ninja" ]; then
    cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build "$native" --target vantrel >/dev/null
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$native/app/vantrel"
  fi
  shots="$root/build/screenshots/native-tour-$(date +%Y%m%d-%H%M%S)"
  exec python3 "$root/scripts/window-tour.py" --native "$native/app/vantrel" "$shots"
fi

build="$root/build/windows"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
fi
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all

if [ "${1:-}" = --cli ]; then
  shift
  cmake --build "$build" --target vantrel-cli >/dev/null
  (($#)) || set -- --once
  exec "$root/scripts/wine-session.sh" wine "$build/app/vantrel-cli.exe" "$@"
fi

cmake --build "$build" --target vantrel >/dev/null
if [ -n "${DISPLAY:-}" ]; then
  exec "$root/scripts/wine-session.sh" wine "$build/app/vantrel.exe"
fi
shots="$root/build/screenshots/tour-$(date +%Y%m%d-%H%M%S)"
exec "$root/scripts/wine-session.sh" python3 "$root/scripts/window-tour.py" "$build/app/vantrel.exe" "$WINEPREFIX" "$shots"
