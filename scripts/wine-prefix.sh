#!/usr/bin/env bash
# Creates the Wine prefix that belongs to a build tree (never ~/.wine) and maps
# the console font DirectWrite asks for to one that Linux has.
set -euo pipefail
prefix=$(realpath -m "${1:?usage: wine-prefix.sh PREFIX_DIR}")
export WINEPREFIX=$prefix WINEDEBUG=-all

if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$prefix"
  wineboot -i >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Consolas /t REG_SZ /d "Liberation Mono" /f >/dev/null 2>&1
  wineserver -w
fi
