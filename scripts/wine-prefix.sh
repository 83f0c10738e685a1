#!/usr/bin/env bash
# Creates the Wine prefix that belongs to a build tree (never ~/.wine), maps
# the console font DirectWrite asks for to one that Linux has, and starts the
# prefix's server and services.
set -euo pipefail
prefix=$(realpath -m "${1:?usage: wine-prefix.sh PREFIX_DIR}")
export WINEPREFIX=$prefix WINEDEBUG=-all

if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$prefix"
  wineboot -i >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Consolas /t REG_SZ /d "Liberation Mono" /f >/dev/null 2>&1
  wineserver -w
fi

# The first Wine program of a session starts the prefix's services, and they
# inherit its standard output. Started here, detached from every caller's
# output, they cannot keep a pipe open that ctest or a shell pipeline waits on.
# Call it with the display the programs will use (scripts/wine-session.sh).
wineserver -p 60 2>/dev/null || true  # fails only when a server already runs
wine cmd /c exit </dev/null >/dev/null 2>&1
