#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the builds and tests need and
# this machine lacks. Safe to run again: it installs nothing that is present.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-dev git python3
  googletest libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64 xvfb xauth xdotool x11-utils xclip imagemagick
  fonts-liberation2 fonts-dejavu-core fonts-wine
  icoutils tesseract-ocr tesseract-ocr-eng
  libboost-dev prometheus
  pkgconf libsystemd-dev dbus-daemon ccache
  htop btop
  dpkg-dev lintian debootstrap zip desktop-file-utils
  libgtk-4-dev gnome-system-monitor xfce4-taskmanager
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done

# The prometheus package is here for promtool and for the server binary the
# tests start themselves on loopback. Installed as it is, it would also start
# its own server, open to the network on port 9090, now and at every boot.
# So nothing the install asks to start may start (a policy-rc.d that refuses,
# which invoke-rc.d and deb-systemd-invoke consult), and afterwards the
# packaged service is stopped, disabled and masked.
forbid_service_starts() {
  local policy=/usr/sbin/policy-rc.d
  [ -e "$policy" ] && return 0  # a policy of the machine's own (a container's) stays
  printf '#!/bin/sh\n# Written by install-deps.sh for the time of an install.\nexit 101\n' >"$policy"
  chmod 755 "$policy"
  trap 'rm -f /usr/sbin/policy-rc.d' EXIT
}

keep_packaged_prometheus_down() {
  [ -e /lib/systemd/system/prometheus.service ] || return 0  # not installed
  [ "$(readlink /etc/systemd/system/prometheus.service 2>/dev/null)" = /dev/null ] && return 0  # masked
  if [ "$(id -u)" -ne 0 ]; then
    echo "warning: the packaged prometheus service is not masked; as root, run scripts/install-deps.sh again" >&2
    return 0
  fi
  # Without systemd running (a container) systemctl changes only the links,
  # and disables the SysV script as well.
  local now=()
  [ -d /run/systemd/system ] && now=(--now)
  systemctl disable "${now[@]}" prometheus.service >/dev/null 2>&1 || true
  systemctl mask prometheus.service >/dev/null 2>&1 || ln -sf /dev/null /etc/systemd/system/prometheus.service
  echo "the packaged prometheus service is disabled and masked (the tests start their own server)"
}

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "run as root (or install the packages above) first" >&2
    exit 1
  fi
  forbid_service_starts
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
keep_packaged_prometheus_down
