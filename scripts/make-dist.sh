#!/usr/bin/env bash
# Builds the shipping files in dist/: vantrel.exe and vantrel-cli.exe
# (stripped, statically linked release builds that run as they are on 64-bit
# Windows 10 or later), the same in vantrel-<version>-windows-x64.zip with the
# README and their SHA-256 sums, and vantrel_<version>_amd64.deb for Debian
# and its derivatives. The version is CMake's project version.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
windows="$root/build/release"
cmake -S "$root" -B "$windows" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$windows" --target vantrel vantrel-cli
mkdir -p "$root/dist"
for program in vantrel vantrel-cli; do
  x86_64-w64-mingw32-strip -o "$root/dist/$program.exe" "$windows/app/$program.exe"
done
"$root/scripts/make-windows-zip.sh" "$windows" "$root/dist"

linux="$root/build/release-linux"
cmake -S "$root" -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$linux" --target vantrel vantrel-cli
"$root/scripts/make-deb.sh" "$linux" "$root/dist"
ls -l "$root/dist"
