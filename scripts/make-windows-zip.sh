#!/usr/bin/env bash
# Packs a Windows build into OUT_DIR/vantrel-<version>-windows-x64.zip: the
# two programs, stripped, the README and SHA256SUMS, the SHA-256 of each of
# them; OUT_DIR/vantrel-<version>-windows-x64.zip.sha256 holds the zip's own.
# The version is the build's CMake project version.
#
# Usage: scripts/make-windows-zip.sh BUILD_DIR OUT_DIR
set -euo pipefail
source "$(dirname "$0")/pack-arguments.sh"

name="vantrel-$version-windows-x64"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$name"
for program in vantrel vantrel-cli; do
  x86_64-w64-mingw32-strip -o "$stage/$name/$program.exe" "$build/app/$program.exe"
done
cp "$root/README.md" "$stage/$name/README.md"
(cd "$stage/$name" && sha256sum vantrel.exe vantrel-cli.exe README.md >SHA256SUMS)
rm -f "$out/$name.zip"
# Fixed times and no extra attributes, so the same build packs the same zip.
find "$stage/$name" -exec touch -d "@$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)" {} +
(cd "$stage" && zip -q -X -r "$out/$name.zip" "$name")
(cd "$out" && sha256sum "$name.zip" >"$name.zip.sha256")
echo "$out/$name.zip"
