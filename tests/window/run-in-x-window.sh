#!/usr/bin/env bash
# Runs one widget test in a real X window: an Xvfb of its own with a window manager, the xcb platform and
# no desktop theme, so that keys, focus and styles are those of a plain X11 desktop rather than the
# offscreen platform's (which takes the Windows key scheme).
#
# With --accessibility-bus the test also gets session and accessibility buses of its own, so that Qt's
# accessibility is on, as it is while a screen reader runs, and the test sees the notices Qt sends to one.
# Nothing is left behind: the buses' sockets live in a temporary folder.
#
# Usage: run-in-x-window.sh [--accessibility-bus] TEST-PROGRAM [ARGUMENTS...]
# CORVANE_X_SCREEN sets the screen's size and depth (1024x768x24 unless set).
# Needs: Xvfb and xauth, openbox and xprop (x11-utils); for the buses dbus-run-session (dbus), gdbus
# (libglib2.0-bin) and the AT-SPI bus (at-spi2-core).
set -euo pipefail

buses=false
if [[ ${1:-} == --accessibility-bus ]]; then
    buses=true
    shift
fi
program=$(readlink -f "${1:?usage: run-in-x-window.sh [--accessibility-bus] TEST-PROGRAM [ARGUMENTS...]}")
shift
tools=(Xvfb xauth openbox xprop)
$buses && tools+=(dbus-run-session gdbus)
for tool in "${tools[@]}"; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is missing (scripts/install-deps.sh test installs it)" >&2
        exit 1
    fi
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/corvane-x.XXXXXX")
xvfb_pid="" wm_pid=""
cleanup() {
    local pid
    for pid in $wm_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$tmp"
}
trap cleanup EXIT

unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
export XAUTHORITY="$tmp/Xauthority"
xauth -q -f "$XAUTHORITY" add :0 . "$cookie"
Xvfb -displayfd 3 -screen 0 "${CORVANE_X_SCREEN:-1024x768x24}" -nolisten tcp -noreset -auth "$XAUTHORITY" \
    3>"$tmp/display" </dev/null >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s $tmp/display ]] && break
    sleep 0.1
done
if [[ ! -s $tmp/display ]]; then
    cat "$tmp/xvfb.log" >&2
    echo "Xvfb did not start" >&2
    exit 1
fi
export DISPLAY=":$(head -n1 "$tmp/display")"
xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"

# A window manager hands the focus back to the window when a dialog closes, as on a desktop.
openbox --sm-disable </dev/null >"$tmp/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    cat "$tmp/openbox.log" >&2
    echo "openbox did not take over the display" >&2
    exit 1
fi

# The accessibility bus puts its socket under XDG_RUNTIME_DIR; the editor's own files would go there too.
export XDG_RUNTIME_DIR="$tmp/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb QT_FONT_DPI=96
unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP
if ! $buses; then
    "$program" "$@"
    exit
fi

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# Tells the test that accessibility must come on.
export CORVANE_TEST_ACCESSIBILITY_BUS=1
# Qt only watches for the accessibility bus; asking for its address starts it.
# shellcheck disable=SC2016
dbus-run-session -- bash -c '
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method org.a11y.Bus.GetAddress >/dev/null
    exec "$@"' bus-session "$program" "$@" 2> >(grep -v "Failed to set fd limit" >&2)
