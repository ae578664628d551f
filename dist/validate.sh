#!/bin/sh
# Checks the desktop entry and the AppStream metainfo, as files and as installed:
#
#   dist/validate.sh [--install BUILD_DIR] [FILE.desktop | FILE.metainfo.xml | PREFIX]...
#
# A desktop entry must pass desktop-file-validate without an error or a warning (hints are shown but do
# not fail); a metainfo file must pass `appstreamcli validate --no-net --strict`, which fails on anything
# but pedantic hints. A PREFIX is an installed tree (what `cmake --install --prefix PREFIX` makes): its
# share/applications and share/metainfo files are checked as above, the whole tree with
# `appstreamcli validate-tree --no-net --strict`, and the icon each desktop entry names must be there at
# every hicolor size. --install BUILD_DIR installs that build into a temporary PREFIX and checks it.
#
# Exits 0 when everything passes, 1 when something fails, 2 on wrong use or a missing validator.
# The tools are $DESKTOP_FILE_VALIDATE, $APPSTREAMCLI and $CMAKE when set, else the ones on PATH (Debian
# packages desktop-file-utils, appstream and cmake).
set -u

desktop_file_validate=${DESKTOP_FILE_VALIDATE:-desktop-file-validate}
appstreamcli=${APPSTREAMCLI:-appstreamcli}
cmake=${CMAKE:-cmake}
icon_sizes="16 24 32 48 64 128 256"

usage() {
    echo "usage: $0 [--install BUILD_DIR] [FILE.desktop | FILE.metainfo.xml | PREFIX]..." >&2
    exit 2
}

need() {
    command -v "$1" >/dev/null 2>&1 && return 0
    echo "validate.sh: $1 not found (apt-get install $2)" >&2
    exit 2
}
need "$desktop_file_validate" desktop-file-utils
need "$appstreamcli" appstream

failed=0
pass() { echo "ok   $*"; }
fail() {
    echo "FAIL $*"
    failed=1
}

check_desktop() {
    # It exits 0 on warnings, so they are caught in its output.
    out=$("$desktop_file_validate" "$1" 2>&1)
    status=$?
    [ -n "$out" ] && printf '%s\n' "$out"
    if [ $status -eq 0 ] && ! printf '%s\n' "$out" | grep -Eq ': (error|warning): '; then
        pass "desktop-file-validate $1"
    else
        fail "desktop-file-validate $1"
    fi
}

check_metainfo() {
    if "$appstreamcli" validate --no-net --strict "$1"; then
        pass "appstreamcli validate --no-net --strict $1"
    else
        fail "appstreamcli validate --no-net --strict $1"
    fi
}

check_tree() {
    found=0
    for f in "$1"/share/applications/*.desktop; do
        [ -e "$f" ] || continue
        found=1
        check_desktop "$f"
        icon=$(sed -n 's/^Icon=//p' "$f")
        for size in $icon_sizes; do
            png="$1/share/icons/hicolor/${size}x${size}/apps/$icon.png"
            [ -f "$png" ] || fail "$f: its icon $png is not installed"
        done
    done
    [ $found -eq 1 ] || fail "$1: no desktop entry in share/applications"
    found=0
    for f in "$1"/share/metainfo/*.xml; do
        [ -e "$f" ] || continue
        found=1
        check_metainfo "$f"
    done
    [ $found -eq 1 ] || fail "$1: no metainfo file in share/metainfo"
    if "$appstreamcli" validate-tree --no-net --strict "$1"; then
        pass "appstreamcli validate-tree --no-net --strict $1"
    else
        fail "appstreamcli validate-tree --no-net --strict $1"
    fi
}

[ $# -gt 0 ] || usage
while [ $# -gt 0 ]; do
    case $1 in
    --install)
        [ $# -ge 2 ] || usage
        prefix=$(mktemp -d) || exit 2
        trap 'rm -rf "$prefix"' EXIT
        if "$cmake" --install "$2" --prefix "$prefix" >/dev/null; then
            check_tree "$prefix"
        else
            fail "cmake --install $2"
        fi
        shift
        ;;
    *.desktop) check_desktop "$1" ;;
    *.metainfo.xml | *.appdata.xml) check_metainfo "$1" ;;
    *)
        if [ -d "$1" ]; then
            check_tree "$1"
        else
            echo "validate.sh: $1 is neither a .desktop nor a .metainfo.xml file nor a folder" >&2
            exit 2
        fi
        ;;
    esac
    shift
done
exit $failed
