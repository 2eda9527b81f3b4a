#!/usr/bin/env bash
# Installs the Debian 12 packages Zarbix needs, only those that are missing,
# and says what it installs (the packages and apt's count and size) before it
# does. Uses sudo when not root.
#
#   scripts/install-deps.sh --cli    building zarbix-cli without Qt (./run without a display)
#   scripts/install-deps.sh --run    building and running (./run)
#   scripts/install-deps.sh --test   that and what the tests need besides (./test)
#
# Without an option it installs both lists, as --test does.
set -euo pipefail

# Building zarbix-cli's analysis alone (ZARBIX_QT=OFF): the compiler and the
# build tools.
cli_packages=(g++ cmake ninja-build)

# Building and running: that, Qt 6 with its Linguist tools, the xcb and
# PipeWire development files, and Qt's Wayland platform plug-in. The desktop's
# own screenshot portal is the user's, not ours.
run_packages=(
    "${cli_packages[@]}" pkg-config ccache
    qt6-base-dev qt6-wayland libgl-dev
    qt6-tools-dev qt6-l10n-tools qt6-tools-dev-tools
    libxcb1-dev libxcb-randr0-dev libxcb-keysyms1-dev libxcb-shape0-dev
    libpipewire-0.3-dev libspa-0.2-dev
    fonts-dejavu-core
)

# What the tests need besides.
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    # The private X server with its window manager and the tests' input and
    # window queries (scripts/with-x11.sh, scripts/with-x-resource.sh).
    xvfb xauth fonts-dejavu-extra openbox xdotool x11-utils x11-xserver-utils
    # The package and its checks (tests/install/).
    dpkg-dev lintian desktop-file-utils appstream
    # The Wayland tests: a headless sway with the screenshot and screen-cast portals,
    # PipeWire and its session manager (scripts/with-wayland.sh).
    sway grim pipewire wireplumber dbus-user-session libglib2.0-bin
    xdg-desktop-portal xdg-desktop-portal-wlr xdg-desktop-portal-gtk
    # A program run through Xwayland, and the tests' pointer on the headless sway.
    xwayland libwayland-dev
    # The same on a headless GNOME Shell (scripts/with-gnome.sh).
    gnome-shell xdg-desktop-portal-gnome
)

case "${1:---test}" in
--cli) packages=("${cli_packages[@]}") what="building zarbix-cli without Qt" ;;
--run) packages=("${run_packages[@]}") what="building and running" ;;
--test) packages=("${run_packages[@]}" "${test_packages[@]}") what="building, running and testing" ;;
*)
    echo "usage: $0 [--cli | --run | --test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
echo "Installing for $what: ${missing[*]}"
$sudo apt-get update -qq
# apt's own count and sizes, with the packages these bring along.
$sudo apt-get install --assume-no --no-install-recommends "${missing[@]}" 2>/dev/null |
    grep -E 'newly installed|^Need to get|^After this operation' || true
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "Installed."
