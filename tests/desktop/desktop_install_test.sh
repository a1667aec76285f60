#!/usr/bin/env bash
# The desktop install as a distribution would ship it: `cmake --install` of
# the build into a prefix of its own, then the desktop's own tools judge it.
#   - desktop-file-validate accepts the launcher entry, which names its icon;
#   - the icons of the program and of the document type are in the prefix's
#     hicolor theme at every size, as PNGs of that size;
#   - after update-mime-database on the prefix's MIME folder, GIO (with
#     XDG_DATA_DIRS on the prefix) names a ".stwd" file
#     application/x-stripwise-document and offers its icon;
#   - the installed program finds its resources under share/: started in
#     German, its window is titled from the German string table.
# Usage: desktop_install_test.sh BUILD_DIR
set -euo pipefail

build=$1
# The program's window needs a display; ctest runs under xvfb-run, a direct
# call may not.
if [[ -z ${DISPLAY:-} ]]; then exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"; fi

work=$(mktemp -d)
program_pid=
cleanup() {
    # The program ends by the signal: its status is not the test's.
    if [[ -n $program_pid ]]; then
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
share=$prefix/share
[[ -x $prefix/bin/stripwise ]] || fail "no program in $prefix/bin"
[[ -f $prefix/lib/stripwise/libstripwise-codecs.so ]] || fail "no image codecs in $prefix/lib/stripwise"

# The launcher entry.
desktop=$share/applications/stripwise.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate refused $desktop"
grep -qx 'Icon=stripwise' "$desktop" || fail "the launcher entry names no icon 'stripwise'"

# The icons: each size's PNG is that size; the scalable forms are there.
for size in 16 24 32 48 64 128 256; do
    for icon in apps/stripwise mimetypes/application-x-stripwise-document; do
        png=$share/icons/hicolor/${size}x${size}/$icon.png
        [[ -f $png ]] || fail "missing $png"
        file -b "$png" | grep -q "PNG image data, $size x $size," || fail "$png is not $size x $size: $(file -b "$png")"
    done
done
for icon in apps/stripwise mimetypes/application-x-stripwise-document; do
    [[ -f $share/icons/hicolor/scalable/$icon.svg ]] || fail "missing scalable $icon"
done
[[ ! -e $share/stripwise/resources/icons ]] || fail "the icons are also among the resources"

# The document type, as GIO sees it with only the prefix's data.
update-mime-database "$share/mime" 2>/dev/null || fail "update-mime-database failed"  # its note about the search path is expected
document=$work/label.stwd
printf 'bplist00' >"$document"
mkdir -p "$work/data-home"
info=$(XDG_DATA_HOME=$work/data-home XDG_DATA_DIRS=$share gio info -a standard::content-type,standard::icon "$document")
grep -q 'standard::content-type: application/x-stripwise-document' <<<"$info" ||
    fail "GIO does not name the document type: $info"
grep -q 'standard::icon: application-x-stripwise-document' <<<"$info" || fail "GIO offers another icon: $info"

# The installed program, started without any hint where its resources are,
# in German: the new document's window title comes from the German table. No
# session bus: it runs as an instance of its own, never handing over to a
# Stripwise already running.
mkdir -p "$work/home"
env -u STRIPWISE_RESOURCES HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
    XDG_DATA_HOME="$work/home/.local/share" LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" GTK_A11Y=none \
    "$prefix/bin/stripwise" >"$work/program.log" 2>&1 &
program_pid=$!
title='"Stripwise::Unbenannt"'
for _ in $(seq 1 600); do
    xwininfo -root -tree 2>/dev/null | grep -qF "$title" && break
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended: $(cat "$work/program.log")"
    sleep 0.1
done
xwininfo -root -tree | grep -qF "$title" || fail "no window titled $title: $(cat "$work/program.log")"
! grep -q 'No resources folder' "$work/program.log" || fail "$(cat "$work/program.log")"
echo "desktop install: entry, icons, document type and resources in order"
