#!/usr/bin/env bash
# Installs the Debian packages that are missing, and nothing else. Works as root or through sudo.
# Usage: scripts/install-deps.sh build|test
set -euo pipefail

build_packages=(cmake ninja-build g++ qt6-base-dev fonts-dejavu-core fonts-liberation2)
# Xvfb and xdotool drive the real window in the end-to-end test, and its drop tool is built on Xlib; the
# validators check the desktop files; lintian checks the Debian package, which dpkg-dev and file help build;
# a session bus and the AT-SPI accessibility bus turn Qt's accessibility on for the accessibility test;
# libxdamage-dev: the start-up benchmark, which scripts/test.sh builds, watches the windows on a real X
# server through DAMAGE; the end-to-end test plays the layout in a real emulator; the game's frame is made by
# Debian's libretro NES core, run by the frame host, and tested on a 6502 ROM of the project's own that cc65
# assembles.
test_packages=(xvfb xauth xdotool x11-utils openbox libx11-dev desktop-file-utils appstream lintian dpkg-dev file
               dbus-daemon libglib2.0-bin at-spi2-core libxdamage-dev fceux libretro-nestopia cc65)

packages=("${build_packages[@]}")
if [[ "${1:-build}" == test ]]; then
    packages+=("${test_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
    if [[ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != "install ok installed" ]]; then
        missing+=("$p")
    fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]]; then
    as_root=()
elif command -v sudo >/dev/null; then
    as_root=(sudo)
else
    echo "These Debian packages are missing and neither root nor sudo is at hand: ${missing[*]}" >&2
    exit 1
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
