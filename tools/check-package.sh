#!/usr/bin/env bash
# Makes the Debian package from a build and checks it the way a user would
# meet it: its name and fields, lintian (any error fails), its dependencies
# present on this machine, and the program unpacked from it starting and still
# running two seconds later (a missing library or resource ends it at once).
#   tools/check-package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
fail() { echo "check-package: $*" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kelpora package.XXXXXX")
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

rm -f "$build"/kelpora_*.deb
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$build/kelpora_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "expected $deb; made: $(ls "$build"/*.deb 2>/dev/null)"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = kelpora ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version), the project's is $version"
[ "$(field Section)" = graphics ] || fail "Section is $(field Section)"
depends=$(field Depends)
for need in fonts-dejavu-core qt6-qpa-plugins libqt6widgets6 libc6; do
  grep -qE "(^|, )$need( |,|$)" <<<"$depends" || fail "Depends lacks $need: $depends"
done
dpkg-checkbuilddeps -I -d "$depends" /dev/null >/dev/null 2>"$work/deps.log" \
  || fail "dependencies not installed here: $(cat "$work/deps.log")"

# Errors fail; warnings and notes are shown.
lint=0
lintian --fail-on error --display-level ">=warning" "$deb" >"$work/lintian.log" 2>&1 || lint=$?
grep -v 'root privileges is not recommended' "$work/lintian.log" || true
[ $lint -eq 0 ] || fail "lintian reported errors (status $lint)"

root="$work/root"
dpkg-deb -x "$deb" "$root"
[ -x "$root/usr/bin/Kelpora" ] || fail "the package has no /usr/bin/Kelpora"
mkdir "$work/start folder"
(cd "$work/start folder" && exec env QT_QPA_PLATFORM=offscreen "$root/usr/bin/Kelpora") \
  >"$work/run.log" 2>&1 </dev/null &
pid=$!
sleep 2
if ! kill -0 "$pid" 2>/dev/null; then
  status=0
  wait "$pid" || status=$?
  pid=
  cat "$work/run.log" >&2
  fail "the unpacked program ended within two seconds (status $status)"
fi
echo "check-package: $(basename "$deb") made, lintian passed, the unpacked program runs"
