#!/usr/bin/env bash
# The installed program, as a package installs it: staged with DESTDIR into a
# prefix made read-only, run with a user folder of its own. Checks that
# - analyze prints what the build folder's program prints;
# - "Сохранить" in the window and zarbix-cli teach write only into
#   $XDG_CONFIG_HOME/zarbix, starting from the shipped config.ini, and leave
#   the prefix and $HOME alone;
# - the next runs read the saved depth and the taught masks back;
# - the AppStream metainfo validates with the menu entry it launches;
# - the Debian package holds exactly the staged files, depends on the Qt and
#   xcb libraries, and lintian finds no error in it.
# Works as root (whom no permission stops: the prefix is compared byte for
# byte instead) and as a normal user; needs no network.
#
#   install_test.sh SOURCE_DIR BUILD_DIR [--no-package]
#
# --no-package leaves out the Debian package: a sanitizer build passes it, as
# the package is made from a Release build and its checks (its files, its
# dependencies, lintian) find nothing there that the Release build's run misses.
set -euo pipefail
src=$(cd "$1" && pwd) build=$(cd "$2" && pwd)
package=yes
[ "${3:-}" = --no-package ] && package=no

work=$(mktemp -d "${TMPDIR:-/tmp}/zarbix-install.XXXXXX")
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
step() { echo "-- $*"; }

# The files of a tree with their kinds, modes and contents.
snapshot() {
    (cd "$1" && find . -printf '%p %y %m %s\n' | LC_ALL=C sort &&
        find . -type f -exec md5sum {} + | LC_ALL=C sort)
}

step "install into a staging folder"
stage=$work/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr >"$work/install.log"
bin=$stage/usr/bin
shipped=$stage/usr/share/zarbix
[ -x "$bin/zarbix" ] && [ -x "$bin/zarbix-cli" ] || fail "programs not installed"
[ -f "$shipped/config.ini" ] || fail "config.ini not installed"
chmod -R a-w "$stage"
stage_before=$(snapshot "$stage")

export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
mkdir "$HOME"
user=$XDG_CONFIG_HOME/zarbix
board=$src/data/sample-board.txt
cli=$bin/zarbix-cli

step "analyze reads the shipped files"
"$cli" analyze --format text "$board" >"$work/analyze.txt"
"$build/bin/zarbix-cli" analyze --data "$src/data" --format text "$board" >"$work/expected.txt"
cmp -s "$work/analyze.txt" "$work/expected.txt" || fail "analyze differs from the build folder's"
[ ! -e "$user" ] || fail "analyze wrote $user"

step "a save in the window writes the user's config.ini"
"$src/scripts/with-x11.sh" "$src/tests/install/save_in_window.sh" "$bin/zarbix" 2 "$user/config.ini" ||
    fail "saving in the window"
sed 's/^level=.*/level=2/' "$shipped/config.ini" | cmp -s - "$user/config.ini" ||
    fail "the saved config.ini is not the shipped one with level=2: $(diff "$shipped/config.ini" "$user/config.ini")"

step "teaching writes the masks and limits into the user's folder"
"$build/bin/zarbix-reskin" "$board" "$work/shot.png" >/dev/null
"$cli" render "$board" -o "$work/board.png"
"$cli" recognize "$work/board.png" --at 5,5 >"$work/board.txt"
"$cli" recognize "$work/shot.png" >"$work/before.txt"
! cmp -s "$work/before.txt" "$work/board.txt" || fail "the shipped masks already read the re-skinned board"
"$cli" teach "$work/shot.png" --at 0,0 "$board" >"$work/teach.log" || fail "teach: $(cat "$work/teach.log")"
grep -q "written to $user/" "$work/teach.log" || fail "teach did not write to $user: $(cat "$work/teach.log")"
written=$(cd "$user" && ls | LC_ALL=C sort | tr '\n' ' ')
masks="mask_gem_blue.bmp mask_gem_green.bmp mask_gem_red.bmp mask_skull.bmp mask_x3.bmp mask_x5.bmp"
[ "$written" = "config.ini $(printf 'found_%s ' $masks)$(printf '%s ' $masks)" ] ||
    fail "the user's folder holds: $written"
# Only the six limits changed since the save; every other line stays.
keep='^(found_)?(gem_limit|count_limit|likeness_limit)='
diff <(grep -Ev "$keep" "$user/config.ini") <(sed 's/^level=.*/level=2/' "$shipped/config.ini" | grep -Ev "$keep") ||
    fail "teaching changed more of config.ini than the limits"

step "the next runs read the user's files back"
"$cli" recognize "$work/shot.png" >"$work/after.txt"
cmp -s "$work/after.txt" "$work/board.txt" || fail "the taught masks are not read: $(cat "$work/after.txt")"
"$cli" analyze --format text "$board" >"$work/analyze2.txt"
"$build/bin/zarbix-cli" analyze --data "$src/data" --depth 2 --format text "$board" >"$work/expected2.txt"
cmp -s "$work/analyze2.txt" "$work/expected2.txt" || fail "analyze does not search at the saved depth 2"

step "nothing else was written"
[ "$(snapshot "$stage")" = "$stage_before" ] || fail "the installed files changed"
[ -z "$(ls -A "$HOME")" ] || fail "files appeared in \$HOME: $(ls -A "$HOME")"

step "the menu entry"
desktop-file-validate "$stage/usr/share/applications/zarbix.desktop" || fail "desktop entry"
icon=$stage/usr/share/icons/hicolor/64x64/apps/zarbix.png
[ "$(od -An -tx1 -j12 -N4 "$icon" | tr -d ' \n')" = "49484452" ] ||
    fail "icon is not a PNG"
[ "$(od -An -tu1 -j16 -N8 "$icon" | tr -s ' ' | sed 's/^ //')" = "0 0 0 64 0 0 0 64" ] ||
    fail "icon is not 64 x 64"

step "the software centres' metainfo"
metainfo=$stage/usr/share/metainfo/org.example.zarbix.metainfo.xml
[ -f "$metainfo" ] || fail "metainfo not installed"
grep -q '<launchable type="desktop-id">zarbix.desktop</launchable>' "$metainfo" ||
    fail "the metainfo does not launch zarbix.desktop"
# The metainfo with the menu entry and icon it names, as a software centre reads them.
appstreamcli validate-tree --no-net "$stage/usr" >"$work/appstream.log" 2>&1 ||
    fail "appstreamcli: $(cat "$work/appstream.log")"

if [ "$package" = no ]; then
    step "the Debian package: left to the Release build"
    echo "all checks passed"
    exit 0
fi

step "the Debian package"
cpack -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" >"$work/cpack.log" ||
    fail "cpack: $(cat "$work/cpack.log")"
deb=$(ls "$work"/package/zarbix_*.deb)
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | LC_ALL=C sort >"$work/package.txt"
(cd "$stage" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) >"$work/staged.txt"
diff "$work/staged.txt" "$work/package.txt" || fail "the package's files differ from the staged ones"
for f in usr/bin/zarbix usr/bin/zarbix-cli usr/share/zarbix/config.ini usr/share/zarbix/field.jpg \
    usr/share/zarbix/mask_skull.bmp usr/share/applications/zarbix.desktop \
    usr/share/metainfo/org.example.zarbix.metainfo.xml \
    usr/share/icons/hicolor/64x64/apps/zarbix.png usr/share/man/man1/zarbix.1.gz \
    usr/share/man/man1/zarbix-cli.1.gz usr/share/doc/zarbix/copyright \
    usr/share/doc/zarbix/changelog.Debian.gz; do
    grep -qx "$f" "$work/package.txt" || fail "the package lacks $f"
done
pictures=$(grep -cE '^usr/share/zarbix/.*\.(png|jpg|bmp)$' "$work/package.txt")
shipped_pictures=$(ls "$src/data" | grep -cE '\.(png|jpg|bmp)$')
[ "$pictures" -eq "$shipped_pictures" ] ||
    fail "the package holds $pictures pictures, not the data folder's $shipped_pictures"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6gui6 libqt6core6 libxcb1 libxcb-randr0 libxcb-keysyms1 libstdc++6; do
    [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 ||
    fail "lintian: $(cat "$work/lintian.log")"
cat "$work/lintian.log"
echo "all checks passed"
