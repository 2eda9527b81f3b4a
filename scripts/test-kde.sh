#!/usr/bin/env bash
# Runs the capture tests on a headless KDE Plasma session (Wayland.Kde.*, see
# scripts/with-kde.sh), installing KDE's packages first where they are
# missing. They stay out of scripts/install-deps.sh: KWin, KDE's portal and
# plasma-workspace (whose QML the portal needs even for a screenshot without
# a dialog) are some 370 packages, about ten minutes to install. Without them
# ./test skips these tests.
#
#   scripts/test-kde.sh [BUILD_DIR]     (build by default, made when missing)
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
build=${1:-build}

packages=(kwin-wayland xdg-desktop-portal-kde qtwayland5 plasma-workspace)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "$0: as root: apt-get install --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --target wayland_capture_test zarbix zarbix-data
ctest --test-dir "$build" -R '^Wayland\.Kde\.' --output-on-failure
