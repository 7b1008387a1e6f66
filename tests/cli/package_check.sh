#!/usr/bin/env bash
# The Debian package as a player's machine gets it: builds the release game and its .deb, extracts the
# package into a scratch root (never installing it here) and checks that its Depends are exactly what
# dpkg-shlibdeps finds for the extracted executable plus the GL loaders named by hand, that its menu
# entry validates and names an installed program and icon, and that the game started the way the entry
# starts it (found on PATH, from another folder) boots headless and in a window under Xvfb, keeps its
# data in the XDG data folder and plays the installed content, not the source tree's.
#
#     tests/cli/package_check.sh [BUILD_DIR]     (default build/release; the release preset is built)
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build/release}"
[ $# -eq 0 ] && scripts/build.sh release swarmshot >/dev/null
[ $# -gt 0 ] && cmake --build "$build" --target swarmshot >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

rm -f "$build"/swarmshot_*.deb
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb="$(ls "$build"/swarmshot_*.deb)"
echo "package: $deb ($(du -h "$deb" | cut -f1))"

# The root sits where dpkg-shlibdeps expects a package's files (debian/<package>/), beside the empty
# debian/control it wants.
mkdir -p "$work/debian"
: >"$work/debian/control"
root="$work/debian/swarmshot"
dpkg-deb -x "$deb" "$root"

for f in usr/bin/swarmshot usr/share/applications/swarmshot.desktop usr/share/swarmshot/content/scenes/build.json; do
    [ -e "$root/$f" ] || fail "the package lacks /$f"
done
for size in 48 128 256 512; do
    icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/swarmshot.png"
    if [ ! -f "$icon" ]; then
        fail "the package lacks the ${size}x${size} icon"
    else
        # A PNG's width and height are the big-endian words at bytes 16 and 20.
        dims="$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4 "x" $7*256+$8}')"
        [ "$dims" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $dims"
    fi
done

# Depends: what the extracted executable links, found again here, plus what the build names by hand.
sorted() { tr ',' '\n' | sed 's/^ *//; s/ *$//' | grep -v '^$' | sort; }
dpkg-deb -f "$deb" Depends | sorted >"$work/depends"
# (Its warning that the binary is not in a package build tree is beside the point: kept in a log.)
found="$(cd "$work" && dpkg-shlibdeps -O -e debian/swarmshot/usr/bin/swarmshot 2>"$work/shlibdeps.log")" ||
    { cat "$work/shlibdeps.log"; exit 1; }
declared="$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_DEPENDS "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")"
{ echo "${found#shlibs:Depends=}"; echo "$declared"; } | tr '\n' ',' | sorted >"$work/expected"
if ! diff -u "$work/expected" "$work/depends" >"$work/depends.diff"; then
    fail "Depends differ from dpkg-shlibdeps plus the declared ones (- expected, + package):"
    cat "$work/depends.diff"
fi
grep -q '^libsdl2' "$work/depends" || fail "Depends lack SDL2: $(tr '\n' ' ' <"$work/depends")"

entry="$root/usr/share/applications/swarmshot.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the menu entry"
icon_name="$(sed -n 's/^Icon=//p' "$entry")"
[ -f "$root/usr/share/icons/hicolor/48x48/apps/$icon_name.png" ] || fail "the entry's icon \"$icon_name\" is not installed"

# The entry's command without its field codes (%f, %U, ...), run as the menu would: found on PATH, from
# a folder that is neither the package's nor the source tree's, with the player's data in XDG_DATA_HOME.
read -r -a exec_line <<<"$(sed -n 's/^Exec=//p' "$entry" | sed 's/ %[a-zA-Z]//g')"
[ "${exec_line[0]}" = swarmshot ] || fail "the entry starts \"${exec_line[0]}\", not the installed swarmshot"
[ -x "$root/usr/bin/${exec_line[0]}" ] || fail "the entry's program ${exec_line[0]} is not in /usr/bin"
mkdir -p "$work/elsewhere"
as_menu() {
    (cd "$work/elsewhere" && env -u SWARMSHOT_DATA_DIR PATH="$root/usr/bin:$PATH" XDG_DATA_HOME="$work/xdg" "$@")
}
play() { as_menu "${exec_line[@]}" --headless --frames 120 "$@"; }
if play --trace "$work/trace.jsonl" >"$work/out" 2>"$work/err"; then
    grep -q '"event":"level_loaded"' "$work/trace.jsonl" || fail "the extracted game loaded no level in 120 frames"
    [ -s "$work/xdg/swarmshot/events.jsonl" ] || fail "the extracted game kept no data in \$XDG_DATA_HOME/swarmshot"
else
    fail "the extracted game, started as its entry starts it, failed:"; cat "$work/err"
fi
# It draws too, through the GL the package depends on: offscreen, and in a window on a virtual display
# exactly as the menu starts it (only a frame limit added, and OpenAL's silent driver).
play --screenshot "$work/shot.png" >/dev/null 2>"$work/err" && [ -s "$work/shot.png" ] ||
    { fail "the extracted game could not draw a headless screenshot:"; cat "$work/err"; }
as_menu env ALSOFT_DRIVERS=null xvfb-run -a "${exec_line[@]}" --frames 120 >/dev/null 2>"$work/err" ||
    { fail "the extracted game, started as its entry starts it, could not play in a window under Xvfb:"; cat "$work/err"; }

# The installed content is the one played: with its start scene broken the game must fail, although
# the source tree's copy (the fallback compiled in) is intact.
echo '{"name": "Broken", "components": [{"type": "NoSuchComponent"}]}' >"$root/usr/share/swarmshot/content/scenes/Loader.json"
if play >/dev/null 2>"$work/err"; then
    fail "the extracted game ignored a broken installed scene: it plays another content folder"
elif ! grep -q 'Loader.json' "$work/err"; then
    fail "the extracted game failed without naming the broken installed scene:"; cat "$work/err"
fi

if [ "$failures" -gt 0 ]; then
    echo "package check: $failures failure(s)"
    exit 1
fi
echo "package check: ok"
