#!/usr/bin/env bash
# Packs a native Linux build into OUT_DIR/vantrel_<version>_amd64.deb with
# dpkg-deb: the window, the console program, the systemd unit (installed but
# not enabled: the package has no maintainer scripts, so nothing starts until
# an administrator runs `systemctl enable --now vantrel-metrics`), the
# desktop entry, the icon in the hicolor theme and the README. The version is
# the build's CMake project version; the dependencies are the shared
# libraries the programs link, as dpkg-shlibdeps names their packages.
#
# Usage: scripts/make-deb.sh BUILD_DIR OUT_DIR
set -euo pipefail
source "$(dirname "$0")/pack-arguments.sh"

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
package="$stage/vantrel"
DESTDIR="$package" cmake --install "$build" --prefix /usr --strip >/dev/null
for program in vantrel vantrel-cli; do
  if [ ! -x "$package/usr/bin/$program" ]; then
    echo "the build has no $program to package" >&2
    exit 1
  fi
done

# What Debian asks beside the documentation: the copyright and a changelog.
doc="$package/usr/share/doc/vantrel"
changed=$(git -C "$root" log -1 --format=%cD 2>/dev/null || date -R)
cat >"$doc/copyright" <<COPYRIGHT
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Vantrel

Files: *
Copyright: 2026 The Vantrel developers
License: unpublished
 The authors have not published a licence for this program. Ask them before
 passing it on.
COPYRIGHT
printf 'vantrel (%s) unstable; urgency=medium\n\n  * Packaged from the source tree by scripts/make-deb.sh.\n\n -- Vantrel developers <vantrel@users.noreply.github.com>  %s\n' \
  "$version" "$changed" | gzip -9n >"$doc/changelog.gz"

find "$package" -type d -exec chmod 0755 {} +
find "$package" -type f -exec chmod 0644 {} +
chmod 0755 "$package/usr/bin/"*

mkdir -p "$stage/debian" "$package/DEBIAN"
printf 'Source: vantrel\n\nPackage: vantrel\nArchitecture: amd64\n' >"$stage/debian/control"
depends=$(cd "$stage" && dpkg-shlibdeps -O -e"$package/usr/bin/vantrel" -e"$package/usr/bin/vantrel-cli" 2>/dev/null |
          sed -n 's/^shlibs:Depends=//p')
installed=$(du -sk --apparent-size "$package/usr" | cut -f1)
cat >"$package/DEBIAN/control" <<CONTROL
Package: vantrel
Version: $version
Architecture: amd64
Maintainer: Vantrel developers <vantrel@users.noreply.github.com>
Installed-Size: $installed
Depends: $depends
Section: admin
Priority: optional
Description: system monitor and process manager
 Vantrel shows this machine's processors, memory, disks, network, power,
 processes and services, with each service's processor and memory use and
 the limits of a container, and points out what stands out. vantrel-cli
 prints the same as a report or serves it to Prometheus; the systemd unit
 vantrel-metrics.service does that from boot on once it is enabled.
CONTROL
(cd "$package" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$package/DEBIAN/md5sums"
chmod 0644 "$package/DEBIAN/control" "$package/DEBIAN/md5sums"

dpkg-deb --root-owner-group -Zxz --build "$package" "$out/vantrel_${version}_amd64.deb" >/dev/null
echo "$out/vantrel_${version}_amd64.deb"
