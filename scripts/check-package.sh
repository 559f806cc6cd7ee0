#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it as a panel would get
# it: unpacked into a temporary root (dpkg -x), the installed pxterm shows its
# version and runs a short operator script against a fresh data folder that it
# prepares from its own delivered data; the package depends on run-time packages
# only; the kiosk unit passes systemd-analyze verify where that exists. Also
# installs with cmake --install under a temporary prefix and prepares a data
# folder from there. Usage: scripts/check-package.sh BUILD_FOLDER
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

unit=$(find "$stage/root" -path '*/systemd/system/pxterm.service' -type f | head -n 1)
[ -n "$unit" ] || fail "no unit in the package"
if command -v systemd-analyze >/dev/null; then
  # The unit as installed, its program at the path it has in this temporary root.
  sed "s#^ExecStart=[^ ]*/pxterm #ExecStart=$installed #" "$unit" >"$stage/pxterm.service"
  findings=$(systemd-analyze verify "$stage/pxterm.service" 2>&1) || fail "systemd-analyze: $findings"
  [ -z "$findings" ] || fail "systemd-analyze: $findings"
  echo "-- systemd-analyze verify: the unit is clean"
else
  echo "-- systemd-analyze not found: the unit was not verified"
fi

cmake --install "$build" --prefix "$stage/prefix" >/dev/null
for file in bin/pxterm bin/pxterm-replay bin/pxterm-mkatlas bin/pxterm-log share/doc/pxterm/README.md \
    "share/pxterm/data/HARD DISK/PXTERM/eiavals.txt" lib/systemd/system/pxterm.service; do
  [ -e "$stage/prefix/$file" ] || fail "cmake --install did not install $file"
done
env -u PXTERM_DATA_DIR "$stage/prefix/bin/pxterm" --prepare --root "$stage/data2" --size 640x480 |
  grep -qF "delivered data from $stage/prefix/share/pxterm/data" || fail "--prepare under the prefix"
echo "-- cmake --install under a prefix: programs, data, README and unit; --prepare from there"
