#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it as a panel would get
# it: lintian finds nothing in it (lintian is installed here when missing);
# unpacked into a temporary root (dpkg -x), the installed pxterm shows its
# version and runs a short operator script against a fresh data folder that it
# prepares from its own delivered data; the package depends on run-time packages
# only; each program's manual page renders without a warning (man -l) and names
# exactly the options its --help lists; the kiosk unit and the USB stick's mount
# unit pass systemd-analyze verify and the service's user file systemd-sysusers,
# where those exist. Also installs with cmake --install under a temporary prefix
# and prepares a data folder from there. Usage: scripts/check-package.sh BUILD_FOLDER
set -euo pipefail
build=$(cd "${1:?usage: check-package.sh BUILD_FOLDER}" && pwd)
stage=$(mktemp -d "${TMPDIR:-/tmp}/pxterm-package.XXXXXX")
trap 'rm -rf "$stage"' EXIT
fail() { echo "package check: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB >"$stage/cpack.txt" 2>&1) || fail "cpack: $(cat "$stage/cpack.txt")"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$build/package/pxterm_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no package $deb"
echo "-- $(basename "$deb"): $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Depends | tr ',' '\n' | grep -q -- '-dev\b' && fail "depends on a -dev package"

if ! command -v lintian >/dev/null; then
  if [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends lintian >/dev/null ||
      fail "cannot install lintian"
  else
    fail "lintian is missing: sudo apt-get install lintian"
  fi
fi
# lintian says once that it runs as root; anything else is a finding.
findings=$(lintian "$deb" 2>&1 | grep -v '^running with root privileges' || true)
[ -z "$findings" ] || fail "lintian: $findings"
echo "-- lintian: nothing to report"

dpkg -x "$deb" "$stage/root"
# Where the package put the program, and so its prefix inside the temporary root.
installed=$(find "$stage/root" -path '*/bin/pxterm' -type f | head -n 1)
[ -n "$installed" ] || fail "no pxterm in the package"
bindir=$(dirname "$installed")
prefix=$(dirname "$bindir")
"$installed" --version | grep -q "^pxterm $version " || fail "the installed pxterm --version"
for program in pxterm-replay pxterm-mkatlas pxterm-log; do
  "$bindir/$program" --version >/dev/null || fail "the installed $program --version"
done

# The host (cat on a pseudo-terminal) echoes what the script types, exactly.
printf 'wait 2500\ntype Hello\nwait 700\ndump %s\n' "$stage/screen.txt" >"$stage/script.txt"
env -u PXTERM_DATA_DIR "$installed" --headless --root "$stage/data" --com1 "pty:exec cat" \
  --com2 none --script "$stage/script.txt" >"$stage/run.txt" ||
  fail "the installed pxterm's script run: $(cat "$stage/run.txt")"
grep -qF "delivered data from $prefix/share/pxterm/data" "$stage/run.txt" ||
  fail "the installed pxterm did not take its own delivered data: $(head -n 1 "$stage/run.txt")"
grep -q '^Hello' "$stage/screen.txt" || fail "the screen of the script run: $(head -n 3 "$stage/screen.txt")"
echo "-- installed pxterm ran its script against a fresh data folder"

# The options a program's --help lists, and those its manual page names.
options_of() { grep -oE -- '(^|[^A-Za-z0-9-])--?[a-z][a-z0-9-]*' | grep -oE -- '--?[a-z][a-z0-9-]*' | sort -u; }
mandir="$prefix/share/man"
for program in pxterm pxterm-replay pxterm-mkatlas pxterm-log; do
  page="$mandir/man1/$program.1.gz"
  [ -f "$page" ] || fail "no manual page for $program"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$stage/$program.txt") ||
    fail "man -l $program: $warnings"
  [ -z "$warnings" ] || fail "man -l $program: $warnings"
  "$bindir/$program" --help | options_of >"$stage/help-options.txt"
  options_of <"$stage/$program.txt" >"$stage/man-options.txt"
  differ=$(diff "$stage/help-options.txt" "$stage/man-options.txt") ||
    fail "$program: --help (<) and the manual page (>) list other options: $differ"
done
echo "-- manual pages: render cleanly, each with the options of its --help"

unit=$(find "$stage/root" -path '*/systemd/system/pxterm.service' -type f | head -n 1)
[ -n "$unit" ] || fail "no unit in the package"
mount_unit="$(dirname "$unit")/media-pxtermusb.mount"
[ -f "$mount_unit" ] || fail "no mount unit for the USB stick in the package"
if command -v systemd-analyze >/dev/null; then
  # The units as installed, the program at the path it has in this temporary root
  # and the manual pages they name found there.
  sed "s#^ExecStart=[^ ]*/pxterm #ExecStart=$installed #" "$unit" >"$stage/pxterm.service"
  cp "$mount_unit" "$stage/"
  for checked in "$stage/pxterm.service" "$stage/media-pxtermusb.mount"; do
    findings=$(MANPATH="$mandir" systemd-analyze verify "$checked" 2>&1) ||
      fail "systemd-analyze $(basename "$checked"): $findings"
    [ -z "$findings" ] || fail "systemd-analyze $(basename "$checked"): $findings"
  done
  echo "-- systemd-analyze verify: the service and the USB stick's mount unit are clean"
else
  echo "-- systemd-analyze not found: the units were not verified"
fi
sysusers=$(find "$stage/root" -path '*/sysusers.d/pxterm.conf' -type f | head -n 1)
[ -n "$sysusers" ] || fail "no sysusers.d file in the package"
if command -v systemd-sysusers >/dev/null; then
  findings=$(systemd-sysusers --dry-run --root="$stage/sysroot" "$sysusers" 2>&1) ||
    fail "systemd-sysusers: $findings"
  echo "$findings" | grep -q "Creating user 'pxterm'" || fail "systemd-sysusers makes no user pxterm: $findings"
  echo "-- systemd-sysusers: the file makes the user pxterm"
fi
[ -f "$stage/root/etc/default/pxterm" ] || fail "no /etc/default/pxterm in the package"
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles | grep -qx /etc/default/pxterm ||
  fail "/etc/default/pxterm is not a conffile"

cmake --install "$build" --prefix "$stage/prefix" >/dev/null
for file in bin/pxterm bin/pxterm-replay bin/pxterm-mkatlas bin/pxterm-log share/doc/pxterm/README.md \
    share/doc/pxterm/copyright share/doc/pxterm/changelog.gz share/man/man1/pxterm.1.gz \
    "share/pxterm/data/HARD DISK/PXTERM/eiavals.txt" lib/systemd/system/pxterm.service \
    lib/systemd/system/media-pxtermusb.mount lib/udev/rules.d/60-pxterm-usb.rules \
    lib/sysusers.d/pxterm.conf share/applications/pxterm.desktop \
    share/icons/hicolor/scalable/apps/pxterm.svg etc/default/pxterm; do
  [ -e "$stage/prefix/$file" ] || fail "cmake --install did not install $file"
done
env -u PXTERM_DATA_DIR "$stage/prefix/bin/pxterm" --prepare --root "$stage/data2" --size 640x480 |
  grep -qF "delivered data from $stage/prefix/share/pxterm/data" || fail "--prepare under the prefix"
echo "-- cmake --install under a prefix: programs, manual pages, data, documents, units, desktop entry; --prepare from there"
