#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need,
# when any is missing. Runs apt-get as root (through sudo when not root).
set -euo pipefail
packages=(cmake g++ make pkg-config qt6-base-dev libgtest-dev libmount-dev libxcb1-dev
          fonts-dejavu-core qt6-qpa-plugins python3)
# Metafile text: metric-compatible stand-ins for the faces pictures name most
# (Arial, Times New Roman, Courier New, Calibri, Cambria) and Symbol's layout;
# and a small face for Chinese, Japanese and Korean text, which no other
# installed face draws.
packages+=(fonts-liberation2 fonts-crosextra-carlito fonts-crosextra-caladea fonts-urw-base35 fonts-wqy-microhei)
# Packaging and its checks: dpkg-shlibdeps, lintian, and the validators of the
# desktop entry, the AppStream metadata and the manual page.
packages+=(dpkg-dev lintian desktop-file-utils appstream man-db groff-base)
# The X11 window tests: a virtual X display.
packages+=(xvfb xauth)
packages+=("$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
