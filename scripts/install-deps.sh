#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the builds and tests need and
# this machine lacks. Safe to run again: it installs nothing that is present.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-dev git python3
  googletest libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64 xvfb xauth xdotool x11-utils imagemagick
  fonts-liberation2 fonts-dejavu-core fonts-wine
  icoutils tesseract-ocr tesseract-ocr-eng
  libboost-dev prometheus
  pkgconf libsystemd-dev dbus-daemon ccache
  htop btop
  libgtk-4-dev gnome-system-monitor xfce4-taskmanager
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "run as root (or install the packages above) first" >&2
    exit 1
  fi
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
