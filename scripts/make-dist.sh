#!/usr/bin/env bash
# Builds the two shipping files, dist/vantrel.exe and dist/vantrel-cli.exe:
# stripped, statically linked release builds that run as they are on 64-bit
# Windows 10 or later.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$build" --target vantrel vantrel-cli
mkdir -p "$root/dist"
for program in vantrel vantrel-cli; do
  x86_64-w64-mingw32-strip -o "$root/dist/$program.exe" "$build/app/$program.exe"
done
ls -l "$root/dist"
