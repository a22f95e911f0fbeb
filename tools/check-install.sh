#!/usr/bin/env bash
# Installs a build twice, once with `--prefix` and once with DESTDIR, both
# paths with blanks in them, and checks each tree: exactly the expected files
# (no icon cache, no desktop database: the system's triggers make those),
# nothing written elsewhere, icons of the size their folder names, and a
# desktop entry, metadata and manual page that the validators pass without a
# warning.
#   tools/check-install.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
app_id=org.kelpora.kelpora

work=$(mktemp -d "${TMPDIR:-/tmp}/kelpora install.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "check-install: $*" >&2; exit 1; }

expected_files() {
  printf '%s\n' \
    bin/Kelpora \
    share/applications/$app_id.desktop \
    share/doc/kelpora/changelog.gz \
    share/doc/kelpora/copyright \
    share/man/man1/Kelpora.1.gz \
    share/metainfo/$app_id.metainfo.xml \
    share/icons/hicolor/scalable/apps/$app_id.svg
  for n in 16 24 32 48 64 128 256; do
    echo "share/icons/hicolor/${n}x$n/apps/$app_id.png"
  done
}

# check_tree ROOT EXEC: ROOT is where the prefix landed, EXEC the Exec value
# the desktop entry must hold.
check_tree() {
  local root=$1 exec=$2
  diff -u <(expected_files | sort) <(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort) \
    || fail "installed files differ from the expected list (under $root)"
  [ -x "$root/bin/Kelpora" ] || fail "bin/Kelpora is not executable"

  local entry="$root/share/applications/$app_id.desktop"
  local out
  out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
  [ -z "$out" ] || fail "desktop-file-validate: $out"
  grep -qxF "Exec=$exec" "$entry" || fail "desktop entry: expected Exec=$exec, found $(grep '^Exec=' "$entry")"

  out=$(appstreamcli validate --no-net --pedantic "$root/share/metainfo/$app_id.metainfo.xml" 2>&1) \
    || fail "appstreamcli validate: $out"
  if grep -qE '^[EW]:' <<<"$out"; then fail "appstreamcli validate: $out"; fi

  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/share/man/man1/Kelpora.1.gz" 2>&1 >/dev/null) \
    || fail "man: $out"
  [ -z "$out" ] || fail "man --warnings: $out"

  local png size
  for png in "$root"/share/icons/hicolor/*x*/apps/$app_id.png; do
    size=$(basename "$(dirname "$(dirname "$png")")")
    # width and height: big-endian words at bytes 16 and 20 of the header
    read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4, $7*256+$8}')
    [ "${w}x$h" = "$size" ] || fail "$png is ${w}x$h"
  done
}

prefix="$work/with blank/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
check_tree "$prefix" "\"$prefix/bin/Kelpora\""
outside=$(grep -vF "$prefix/" "$build/install_manifest.txt" || true)
[ -z "$outside" ] || fail "installed outside the prefix: $outside"

destdir="$work/dest dir"
[ -e /usr/bin/Kelpora ] && had_system_copy=1 || had_system_copy=0
DESTDIR="$destdir" cmake --install "$build" --prefix /usr >/dev/null
[ $had_system_copy = 1 ] || [ ! -e /usr/bin/Kelpora ] || fail "DESTDIR ignored: /usr/bin/Kelpora written"
check_tree "$destdir/usr" "/usr/bin/Kelpora"

# Nothing written beside the two trees, and every file the install rules
# report lies inside its tree.
stray=$(cd "$work" && find . -mindepth 1 ! -path './with blank' ! -path './with blank/prefix' \
  ! -path './with blank/prefix/*' ! -path './dest dir' ! -path './dest dir/usr' ! -path './dest dir/usr/*')
[ -z "$stray" ] || fail "written outside the prefix: $stray"
# (the manifest names the files without DESTDIR)
outside=$(grep -vE '^/usr/' "$build/install_manifest.txt" || true)
[ -z "$outside" ] || fail "installed outside the prefix: $outside"
echo "check-install: both trees as expected"
