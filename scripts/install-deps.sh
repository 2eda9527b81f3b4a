#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need,
# only those that are missing. Uses sudo when not root.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config ccache
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev libgl-dev libx11-dev libxcb1-dev libxcb-randr0-dev libxcb-keysyms1-dev libxcb-shape0-dev
    xvfb xauth fonts-dejavu-core fonts-dejavu-extra openbox xdotool x11-utils x11-xserver-utils
    dpkg-dev lintian desktop-file-utils appstream
    # The Wayland tests: a headless sway with the screenshot and screen-cast portals,
    # PipeWire and its session manager (scripts/with-wayland.sh); the cast's frames.
    sway grim pipewire wireplumber libpipewire-0.3-dev libspa-0.2-dev qt6-wayland dbus-user-session libglib2.0-bin
    xdg-desktop-portal xdg-desktop-portal-wlr xdg-desktop-portal-gtk
    # A program run through Xwayland, and the tests' pointer on the headless sway.
    xwayland libwayland-dev
    # The same on a headless GNOME Shell (scripts/with-gnome.sh).
    gnome-shell xdg-desktop-portal-gnome
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
