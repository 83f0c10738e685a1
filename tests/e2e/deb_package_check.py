#!/usr/bin/env python3
"""The Debian package: what it holds, what lintian says of it, and that it
installs with dpkg -i in a clean Debian root and its console program runs there.

Usage: deb_package_check.py MAKE_DEB BUILD_DIR CACHE_DIR
Packs BUILD_DIR with MAKE_DEB. The clean root is made by debootstrap (the
host's release, minimal) once and kept as a tarball under CACHE_DIR; each run
unpacks a fresh copy, installs the package's dependencies from the release's
archive as `apt install ./vantrel_*.deb` would (the downloaded packages kept
under CACHE_DIR too), then the package with dpkg -i. That part needs root,
debootstrap and the archive, and is skipped without root or debootstrap.
"""
import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile
import unittest

from build_tree import project_version
from packing import PackedTestCase

MAKE_DEB, BUILD_DIR, CACHE_DIR = sys.argv[1], sys.argv[2], sys.argv[3]
MIRROR = "http://deb.debian.org/debian"


def host_release():
    with open("/etc/os-release", encoding="utf-8") as release:
        found = re.search(r"^VERSION_CODENAME=(\w+)", release.read(), re.M)
    return found.group(1) if found else "bookworm"


def unmount_below(path):
    """Lazily unmounts whatever is mounted inside `path` (debootstrap mounts /proc
    in its target and leaves it there when it fails), deepest first, so that
    removing the folder never reaches into a live file system."""
    with open("/proc/self/mounts", encoding="utf-8") as mounts:
        points = [line.split()[1] for line in mounts]
    inside = os.path.realpath(path) + "/"
    for point in sorted((p for p in points if p.startswith(inside)), key=len, reverse=True):
        subprocess.run(["umount", "-l", point], capture_output=True, timeout=60)


def run(*command, **options):
    return subprocess.run(command, capture_output=True, text=True, timeout=options.pop("timeout", 120), **options)


class DebPackage(PackedTestCase):
    script, build_dir = MAKE_DEB, BUILD_DIR

    @property
    def deb(self):
        return self.packed

    def field(self, name):
        return run("dpkg-deb", "-f", self.deb, name).stdout.strip()

    def test_named_and_versioned_after_the_project(self):
        version = project_version(BUILD_DIR)
        self.assertEqual(os.path.basename(self.deb), f"vantrel_{version}_amd64.deb")
        self.assertEqual(self.field("Version"), version)
        self.assertEqual(self.field("Architecture"), "amd64")
        depends = self.field("Depends")
        for library in ("libc6", "libgtk-4-1", "libsystemd0"):
            self.assertIn(library, depends)

    def test_holds_the_programs_the_unit_the_menu_entry_the_icon_and_the_readme(self):
        listing = run("dpkg-deb", "-c", self.deb).stdout
        paths = {line.split()[-1] for line in listing.splitlines()}
        for path in ("./usr/bin/vantrel", "./usr/bin/vantrel-cli",
                     "./usr/lib/systemd/system/vantrel-metrics.service",
                     "./usr/share/applications/vantrel.desktop",
                     "./usr/share/icons/hicolor/256x256/apps/vantrel.png",
                     "./usr/share/doc/vantrel/README.md", "./usr/share/doc/vantrel/copyright",
                     "./usr/share/doc/vantrel/changelog.gz"):
            self.assertIn(path, paths)
        for line in listing.splitlines():
            owner, path = line.split()[1], line.split()[-1]
            self.assertEqual(owner, "root/root", path)
            if path.startswith("./usr/bin/") and not path.endswith("/"):
                self.assertTrue(line.startswith("-rwxr-xr-x"), line)
        # Disabled by default: no link that enables the unit, no script that would.
        self.assertFalse(any(path.startswith("./etc/systemd") for path in paths))
        control = run("dpkg-deb", "-I", self.deb).stdout
        for script in ("postinst", "preinst", "prerm", "postrm"):
            self.assertNotIn(f" {script} ", control)
        with tempfile.TemporaryDirectory(prefix="vantrel-deb-unpacked-") as unpacked:
            run("dpkg-deb", "-x", self.deb, unpacked)
            with open(os.path.join(unpacked, "usr/lib/systemd/system/vantrel-metrics.service"), encoding="utf-8") as unit:
                self.assertIn("ExecStart=/usr/bin/vantrel-cli --serve 127.0.0.1:9182\n", unit.read())
            if shutil.which("desktop-file-validate"):
                check = run("desktop-file-validate", os.path.join(unpacked, "usr/share/applications/vantrel.desktop"))
                self.assertEqual(check.returncode, 0, check.stdout + check.stderr)

    @unittest.skipUnless(shutil.which("lintian"), "lintian is not installed")
    def test_lintian_reports_no_errors(self):
        check = run("lintian", "--fail-on", "error", "--tag-display-limit", "0", self.deb, timeout=300)
        errors = [line for line in check.stdout.splitlines() if line.startswith("E:")]
        self.assertEqual(errors, [], check.stdout)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)

    def dependencies(self):
        """The package names of the Depends field, without versions."""
        return sorted({re.split(r"[\s(|]", item.strip())[0] for item in self.field("Depends").split(",")})

    def clean_root_tarball(self, release):
        """A minimal root of the host's release with its package lists read, made once."""
        os.makedirs(CACHE_DIR, exist_ok=True)
        tarball = os.path.join(CACHE_DIR, f"{release}-minbase.tar")
        if os.path.exists(tarball):
            return tarball
        with tempfile.TemporaryDirectory(prefix="vantrel-debootstrap-", dir=CACHE_DIR) as target:
            try:
                made = run("debootstrap", "--variant=minbase", release, target, MIRROR, timeout=1800)
            finally:
                unmount_below(target)
            self.assertEqual(made.returncode, 0, made.stdout[-4000:] + made.stderr[-4000:])
            with tarfile.open(tarball + ".part", "w") as archive:
                archive.add(target, arcname=".")
        os.replace(tarball + ".part", tarball)
        return tarball

    @unittest.skipUnless(os.geteuid() == 0 and shutil.which("debootstrap"), "needs root and debootstrap")
    def test_installs_in_a_clean_root_and_the_console_program_runs(self):
        tarball = self.clean_root_tarball(host_release())
        # Downloaded packages are kept for the next run, as apt keeps them.
        archives = os.path.join(CACHE_DIR, "archives")
        os.makedirs(os.path.join(archives, "partial"), exist_ok=True)
        with tempfile.TemporaryDirectory(prefix="vantrel-root-", dir=CACHE_DIR) as root:
            with tarfile.open(tarball) as archive:
                archive.extractall(root)
            shutil.copy(self.deb, os.path.join(root, "tmp/vantrel.deb"))
            shutil.copy("/etc/resolv.conf", os.path.join(root, "etc/resolv.conf"))
            # Nothing the installs ask to start may start inside the root.
            with open(os.path.join(root, "usr/sbin/policy-rc.d"), "w", encoding="utf-8") as policy:
                policy.write("#!/bin/sh\nexit 101\n")
            os.chmod(os.path.join(root, "usr/sbin/policy-rc.d"), 0o755)
            try:
                run("mount", "-t", "proc", "proc", os.path.join(root, "proc"))
                run("mount", "-t", "sysfs", "sysfs", os.path.join(root, "sys"))
                run("mount", "--bind", archives, os.path.join(root, "var/cache/apt/archives"))
                environment = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
                listed = run("chroot", root, "apt-get", "update", "-qq", timeout=600, env=environment)
                self.assertEqual(listed.returncode, 0, listed.stdout + listed.stderr)
                # What `apt install ./vantrel_*.deb` brings: the dependencies, then the package itself.
                needed = run("chroot", root, "apt-get", "install", "-y", "-qq", "--no-install-recommends",
                             *self.dependencies(), timeout=1200, env=environment)
                self.assertEqual(needed.returncode, 0, needed.stdout[-4000:] + needed.stderr[-4000:])
                installed = run("chroot", root, "dpkg", "-i", "/tmp/vantrel.deb", timeout=300)
                self.assertEqual(installed.returncode, 0, installed.stdout + installed.stderr)
                report = run("chroot", root, "/usr/bin/vantrel-cli", "--once", timeout=120)
                self.assertEqual(report.returncode, 0, report.stdout + report.stderr)
                self.assertIn("CPU", report.stdout)
                self.assertIn("Memory", report.stdout)
                self.assertFalse(os.path.exists(os.path.join(
                    root, "etc/systemd/system/multi-user.target.wants/vantrel-metrics.service")))
            finally:
                unmount_below(root)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
