# Sourced by the packing scripts: reads their BUILD_DIR OUT_DIR arguments into
# $build and $out (made), the source tree into $root and the build's CMake
# project version into $version.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
if [ -z "$version" ]; then
  echo "no project version in $build/CMakeCache.txt" >&2
  exit 1
fi
