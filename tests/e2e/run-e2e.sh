#!/usr/bin/env bash
# End-to-end test of the editor: the real program in a real X window (Xvfb with the openbox window
# manager), driven with xdotool as a user would: load a fixture ROM through the file dialog, pick palette
# tiles, drag objects on the canvas, choose classes, save, then close the window with its close box.
# The saved file must differ from the fixture in exactly the expected bytes. Then the other ways in and
# out: a file given on the command line, a file dropped on the window by another program (a real XDND
# drop from xdnd_drop), a second file loaded over one with other classes, Save's question about a file
# replaced since its Load (answered with Return and Escape), SIGTERM in the editor, over a message box and
# over the file dialog, and SIGKILL over the file dialog. No run may leave anything in its home, temporary
# or runtime folder. Last, Play in Emulator (F5) with the real fceux on the sample ROM: its window must
# appear with the layout in a private copy, the copy must go when fceux is closed, and again when the
# editor is ended by SIGTERM.
#
# Usage: run-e2e.sh PATH-TO-corvane PATH-TO-xdnd_drop PATH-TO-sample.nes
# Needs: Xvfb, xauth, xdotool, xwininfo and xprop (x11-utils), openbox, fceux. ImageMagick's import is used
# for a screenshot on failure when it is there.
set -u -o pipefail

# Absolute, since the program runs in the fixture's folder.
program=$(readlink -f "${1:?usage: run-e2e.sh PATH-TO-corvane PATH-TO-xdnd_drop}")
readonly program
xdnd_drop=${2:-}
[[ -n $xdnd_drop ]] && xdnd_drop=$(readlink -f "$xdnd_drop")
readonly xdnd_drop
sample_rom=${3:-}
[[ -n $sample_rom ]] && sample_rom=$(readlink -f "$sample_rom")
readonly sample_rom
readonly overall_limit=360 # seconds; every wait below is bounded as well
readonly workdir=$PWD
readonly screenshot="$workdir/e2e_editor-failure.png"

# Client area of the main window, below its menu bar.
readonly client_width=440 client_height=337

tmp=""
xvfb_pid="" wm_pid="" app_pid="" watchdog_pid=""
failed=0

say() { printf '[e2e] %s\n' "$*"; }

cleanup() {
    local pid
    [[ -n $watchdog_pid ]] && kill "$watchdog_pid" 2>/dev/null
    for pid in "$app_pid" "$wm_pid" "$xvfb_pid"; do
        [[ -n $pid ]] || continue
        kill "$pid" 2>/dev/null || continue
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$pid" 2>/dev/null
    done
    if [[ -n $tmp ]]; then
        if ((failed)) && [[ -s $tmp/corvane.log ]]; then
            say "program output:"
            sed 's/^/    /' "$tmp/corvane.log"
        fi
        rm -rf "$tmp"
    fi
}

fail() {
    failed=1
    say "FAILED: $*"
    if [[ -n ${DISPLAY:-} ]] && command -v import >/dev/null; then
        if timeout 10 import -window root "$screenshot" 2>/dev/null; then
            say "screenshot of the screen at the failure: $screenshot"
        fi
    fi
    exit 1
}

# Nothing of the caller's display: before ours is up there is none.
unset DISPLAY
rm -f "$screenshot"

trap cleanup EXIT
trap 'fail "overall time limit of ${overall_limit} s reached"' TERM
trap 'fail "interrupted"' INT

# Runs "$@" until it succeeds or $1 tenths of a second have passed.
retry() {
    local tenths=$1
    shift
    for _ in $(seq "$tenths"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# R: round to the nearest integer, halves to the even neighbour.
awk_rounding='
function floor(v,  f) { f = int(v); if (f > v) f -= 1; return f }
function R(v,  f, d) {
    f = floor(v); d = v - f
    if (d > 0.5) return f + 1
    if (d < 0.5) return f
    return (f % 2 == 0) ? f : f + 1
}
function near_half(v,  d) { d = v - floor(v); return d > 0.45 && d < 0.55 }'

# Canvas position in canvas pixels to the client pixel that the pointer goes to.
client_x_of() { awk -v v="$1" "$awk_rounding"' BEGIN { print 9 + R(v * 254 / 256) }'; }
client_y_of() { awk -v v="$1" "$awk_rounding"' BEGIN { print 9 + R(v * 237 / 239) }'; }

# The byte the editor stores for an object dragged to client pixel column or row $1, with unit $2 "pixel"
# or "tile" (snapped to 8 while dragged, stored in tiles), $3 the axis "x" or "y". Refuses a pixel whose
# value lies close to a rounding tie, where single and double precision could disagree.
stored_byte() {
    local pixel=$1 unit=$2 axis=$3
    awk -v c="$pixel" -v unit="$unit" -v axis="$axis" "$awk_rounding"'
    BEGIN {
        v = (axis == "x") ? (c - 9) * 256 / 254 : (c - 9) * 239 / 237
        if (unit == "pixel") {
            if (near_half(v)) { print "ambiguous"; exit }
            print R(v)
        } else {
            if (near_half(v / 8)) { print "ambiguous"; exit }
            snapped = 8 * R(v / 8)
            print R(R(snapped) / 8)
        }
    }'
}

byte_at() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }

put_byte() {
    # shellcheck disable=SC2059
    printf "\\$(printf '%03o' "$3")" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

# Prints the offsets (from 0) at which two files differ, with both values.
list_differences() {
    cmp -l "$1" "$2" | awk '
    function oct(s,  n, i) { n = 0; for (i = 1; i <= length(s); i++) n = n * 8 + substr(s, i, 1); return n }
    { printf "    offset %d: %d -> %d\n", $1 - 1, oct($2), oct($3) }'
}

# --- the display ------------------------------------------------------------------------------------------

# Debian puts its games, fceux among them, into /usr/games, which root's PATH lacks.
export PATH="$PATH:/usr/games"
for tool in Xvfb xauth xdotool xwininfo xprop openbox od cmp dd fceux; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh test installs it)"
done
[[ -x $program ]] || fail "no program at $program"
[[ -n $xdnd_drop && -x $xdnd_drop ]] || fail "no xdnd_drop tool (built when the Debian package libx11-dev is installed)"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/corvane-e2e.XXXXXX") || fail "no temporary directory"

(
    exec >/dev/null 2>&1
    sleep "$overall_limit" &
    sleeper=$!
    trap 'kill $sleeper; exit 0' TERM
    wait "$sleeper" && kill -TERM $$
) &
watchdog_pid=$!

# The server accepts only clients that show this cookie; it reads every entry of the file, whatever display
# it names, so the entry can be written before the display number is known.
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
export XAUTHORITY="$tmp/Xauthority"
xauth -q -f "$XAUTHORITY" add :0 . "$cookie" 2>/dev/null || fail "xauth could not write $XAUTHORITY"
say "starting Xvfb (1024x768x24) on a free display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset -auth "$XAUTHORITY" \
    3>"$tmp/display" </dev/null >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
display_ready() { [[ $(wc -l <"$tmp/display") -ge 1 ]]; }
retry 100 display_ready || { cat "$tmp/xvfb.log"; fail "Xvfb did not start"; }
display_number=$(head -n1 "$tmp/display")
export DISPLAY=":$display_number"
xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie" 2>/dev/null
say "display $DISPLAY is up"

cat >"$tmp/openbox-rc.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse><focusLast>yes</focusLast></focus>
  <placement><policy>Smart</policy></placement>
  <theme><name>Clearlooks</name><titleLayout>LC</titleLayout></theme>
  <desktops><number>1</number></desktops>
</openbox_config>
EOF
say "starting the window manager (openbox)"
openbox --sm-disable --config-file "$tmp/openbox-rc.xml" </dev/null >"$tmp/openbox.log" 2>&1 &
wm_pid=$!
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
retry 100 wm_ready || { cat "$tmp/openbox.log"; fail "openbox did not take over the display"; }

# --- the fixture ------------------------------------------------------------------------------------------

# An iNES-sized file of zeros with a header, the character select table at 237758 and marker bytes around
# the table and in each record's bytes 1 to 5, which the editor must leave alone.
readonly table=237758
readonly rom_name="my rom.nes"
readonly rom="$tmp/fixture/$rom_name"
mkdir -p "$tmp/fixture" "$tmp/home" "$tmp/runtime" "$tmp/tmpdir"
chmod 700 "$tmp/runtime"
truncate -s 262160 "$rom"
printf 'NES\032\020\000\022\000' | dd of="$rom" bs=1 seek=0 conv=notrunc status=none
#       class  bytes 1..5            name    title   sprite     box     cursor
records=(
    '\003\241\242\243\244\245\004\014\003\006\050\074\002\005\030\074'
    '\001\261\262\263\264\265\021\014\020\006\240\074\017\005\220\074'
    '\000\301\302\303\304\305\004\031\003\023\050\244\002\022\030\244'
    '\005\321\322\323\324\325\021\031\020\023\240\244\017\022\220\244'
)
for k in 0 1 2 3; do
    # shellcheck disable=SC2059
    printf "${records[k]}" | dd of="$rom" bs=1 seek=$((table + 16 * k)) conv=notrunc status=none
done
put_byte "$rom" $((table - 1)) 238
put_byte "$rom" $((table + 64)) 238
cp "$rom" "$tmp/before.nes"
say "fixture: \"$rom_name\", $(stat -c %s "$rom") bytes, table at $table"

# --- the program ------------------------------------------------------------------------------------------

# Everything a run could leave behind: its home (with the XDG folders), temporary and runtime folders. An
# emulator writes its own files into the home and runtime folders; while one runs, only the temporary
# folder, where the copies go, is watched.
watched="home tmpdir runtime"
leftovers() {
    # shellcheck disable=SC2086
    (cd "$tmp" && find $watched -printf '%p %y %s\n' | sort && find $watched -type f -exec md5sum {} + | sort)
}

# The first visible window of the program whose title matches $1, waiting up to $2 seconds.
find_window() {
    timeout "$2" xdotool search --all --sync --onlyvisible --pid "$app_pid" --name "$1" 2>/dev/null | head -n1
}
window_gone() { ! xdotool search --all --onlyvisible --pid "$app_pid" --name "$1" >/dev/null 2>&1; }
is_active() { [[ $(xdotool getactivewindow 2>/dev/null) == "$1" ]]; }
# Gives window $1 the keyboard focus through the window manager, unless it has it already.
make_active() {
    retry 20 is_active "$1" && return 0
    timeout 5 xdotool windowactivate --sync "$1" >/dev/null 2>&1
    retry 30 is_active "$1"
}

# Starts the program in the fixture's folder with arguments "$@", waits for its window and measures it.
# With --message-first, a message box is expected over the window, which then cannot take the focus.
start_program() {
    local take_focus=1
    if [[ ${1:-} == --message-first ]]; then
        take_focus=0
        shift
    fi
    leftovers >"$tmp/leftovers-before"
    say "starting $program${*:+ with $*} in $tmp/fixture"
    (
        cd "$tmp/fixture" || exit 1
        unset XDG_CURRENT_DESKTOP QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS \
            QT_ENABLE_HIGHDPI_SCALING DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER
        export QT_QPA_PLATFORM=xcb QT_FONT_DPI=96 XDG_RUNTIME_DIR="$tmp/runtime" HOME="$tmp/home" \
            XDG_CONFIG_HOME="$tmp/home/.config" XDG_CACHE_HOME="$tmp/home/.cache" \
            XDG_DATA_HOME="$tmp/home/.local/share" XDG_STATE_HOME="$tmp/home/.local/state" TMPDIR="$tmp/tmpdir"
        exec "$program" "$@"
    ) </dev/null >>"$tmp/corvane.log" 2>&1 &
    app_pid=$!

    # A first start on a fresh machine (font caches, a sanitizer build) can take a while.
    main_window=$(find_window '^::Corvane$' 90)
    [[ -n $main_window ]] || fail "the window \"::Corvane\" did not appear"
    framed() { xprop -id "$main_window" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; }
    retry 50 framed || fail "the window manager did not frame the window"
    if ((take_focus)); then
        make_active "$main_window" || fail "the main window did not get the focus"
    fi
    say "window \"::Corvane\" is up (id $main_window)"

    local geometry win_w win_h
    geometry=$(xwininfo -id "$main_window")
    win_x=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$geometry")
    win_y=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$geometry")
    win_w=$(awk '/^ *Width:/ { print $NF }' <<<"$geometry")
    win_h=$(awk '/^ *Height:/ { print $NF }' <<<"$geometry")
    menu_h=$((win_h - client_height))
    ((win_w == client_width)) || fail "window is $win_w pixels wide, not $client_width"
    ((menu_h >= 12 && menu_h <= 40)) || fail "window is $win_h pixels high: no room for a menu bar above $client_height"
    client_x=$win_x
    client_y=$((win_y + menu_h))
    say "window at $win_x,$win_y, ${win_w}x$win_h; menu bar $menu_h pixels; client area from $client_x,$client_y"
}

# Waits for the program to end, up to 5 s after $1 (what ended it); it must end with status $2 and leave
# nothing behind.
expect_end() {
    local how=$1 want=$2 status
    app_ended() { ! kill -0 "$app_pid" 2>/dev/null; }
    retry 50 app_ended || fail "the program still runs 5 s after $how"
    wait "$app_pid" 2>/dev/null
    status=$?
    app_pid=""
    ((status == want)) || fail "the program ended with status $status after $how, not $want"
    say "the program ended with status $status after $how"
    leftovers >"$tmp/leftovers-after"
    if ! cmp -s "$tmp/leftovers-before" "$tmp/leftovers-after"; then
        diff "$tmp/leftovers-before" "$tmp/leftovers-after" | sed 's/^/    /'
        fail "the run left something behind in its home, temporary or runtime folder"
    fi
    say "nothing left behind in home, temporary or runtime folder"
}

# Clicks the close box of the frame of window $1, the main window unless given.
click_close_box() {
    local window=${1:-$main_window}
    local tree frame_window root_window extents extent_right extent_top frame_geometry frame_x frame_y frame_w
    local close_x close_y
    make_active "$window" || fail "the window $window lost the focus"
    tree=$(xwininfo -tree -id "$window")
    frame_window=$(awk '/Parent window id/ { print $4 }' <<<"$tree")
    root_window=$(awk '/Root window id/ { print $4 }' <<<"$tree")
    [[ -n $frame_window && $frame_window != "$root_window" ]] || fail "no frame window around the window $window"
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= *//; s/,//g')
    read -r _ extent_right extent_top _ <<<"$extents"
    frame_geometry=$(xwininfo -id "$frame_window")
    frame_x=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$frame_geometry")
    frame_y=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$frame_geometry")
    frame_w=$(awk '/^ *Width:/ { print $NF }' <<<"$frame_geometry")
    # The close box is the rightmost button of the title bar, square, about as high as the bar.
    close_x=$((frame_x + frame_w - extent_right - extent_top / 2))
    close_y=$((frame_y + extent_top / 2))
    say "closing the window: close box at $close_x,$close_y (frame at $frame_x,$frame_y, ${frame_w} wide)"
    xdotool mousemove --sync "$close_x" "$close_y" click 1
}

start_program

pause() { sleep "${1:-0.3}"; }
# Pointer actions at client-area coordinates.
point_at() { xdotool mousemove --sync $((client_x + $1)) $((client_y + $2)); }
click_at() { point_at "$1" "$2" && xdotool click "${3:-1}" && pause; }
# Menu entries, at the middle of their captions.
click_menu() {
    local x
    case $1 in
    Load) x=22 ;;
    Save) x=61 ;;
    esac
    xdotool mousemove --sync $((win_x + x)) $((win_y + menu_h / 2)) click 1
    pause
}
# Presses the left button at client pixel ($1,$2), moves through the other pairs and releases at the last.
drag() {
    point_at "$1" "$2" || return 1
    xdotool mousedown 1
    pause 0.1
    shift 2
    while (($# >= 2)); do
        point_at "$1" "$2"
        pause 0.05
        shift 2
    done
    xdotool mouseup 1
    pause
}

expect_no_message() {
    if window_gone '^Corvane$'; then return 0; fi
    fail "a message box came up after $1"
}

# --- load -------------------------------------------------------------------------------------------------

say "Load: choosing \"$rom_name\" in the file dialog"
click_menu Load
dialog=$(find_window '^Sample Code, Open anything$' 30)
[[ -n $dialog ]] || fail "the open dialog \"Sample Code, Open anything\" did not appear"
make_active "$dialog" || fail "the open dialog did not get the focus"
xdotool type --delay 40 "$rom_name"
pause
xdotool key Return
retry 100 window_gone '^Sample Code, Open anything$' || fail "the open dialog did not close after Return"
pause 0.5
expect_no_message "Load"
make_active "$main_window" || fail "the main window did not get the focus back after the dialog"

# --- frames: "Other Objects" at client 270,8; "Characters" at 270,184 -------------------------------------

other_x=270 other_y=8
chars_x=270 chars_y=184

# Box 9 (character 2's window box): its tile stands at 8,112 in "Other Objects", 28 x 29.
say "palette: clicking box tile 9"
click_at $((other_x + 8 + 14)) $((other_y + 112 + 14))

# Drag it from canvas 40,40 out past the right edge of the canvas and back to about 150,120.
bx=$(client_x_of 150) by=$(client_y_of 120)
box_x=$(stored_byte "$bx" tile x) box_y=$(stored_byte "$by" tile y)
[[ $box_x != ambiguous && $box_y != ambiguous ]] || fail "test set-up: box target lies on a rounding tie"
say "canvas: dragging box 9 to client pixel $bx,$by (via a point right of the canvas); expected tiles $box_x,$box_y"
drag "$(client_x_of 40)" "$(client_y_of 40)" \
    "$(client_x_of 80)" "$(client_y_of 60)" \
    "$(client_x_of 200)" "$(client_y_of 90)" \
    300 "$(client_y_of 100)" \
    "$(client_x_of 230)" "$(client_y_of 110)" \
    "$((bx + 3))" "$((by + 2))" \
    "$bx" "$by" || fail "pointer did not move"

# Sprite 2 (character 3): its tile stands at 16,80 in "Characters", 20 x 28. Pixels, no snapping.
say "palette: clicking sprite tile 2"
click_at $((chars_x + 16 + 10)) $((chars_y + 80 + 14))
sx=$(client_x_of 203) sy=$(client_y_of 90)
sprite_x=$(stored_byte "$sx" pixel x) sprite_y=$(stored_byte "$sy" pixel y)
[[ $sprite_x != ambiguous && $sprite_y != ambiguous ]] || fail "test set-up: sprite target lies on a rounding tie"
say "canvas: dragging sprite 2 to client pixel $sx,$sy; expected pixels $sprite_x,$sprite_y"
drag "$(client_x_of 120)" "$(client_y_of 200)" \
    "$(client_x_of 150)" "$(client_y_of 150)" \
    "$((sx - 4))" "$((sy + 5))" \
    "$sx" "$sy" || fail "pointer did not move"

# --- class selectors: editable combo boxes at 64, 16 + 32k in "Characters", 89 x 21 -----------------------

# Selector 1 holds "Red Mage" (3) from the fixture; Down with the list closed goes to "White Mage" (4).
say "selector 1: clicking into its text and pressing Down (Red Mage -> White Mage)"
click_at $((chars_x + 64 + 30)) $((chars_y + 16 + 10))
xdotool key Down
pause

# Selector 3 holds "Fighter" (0); open its list with the arrow and click "Black Mage", the sixth item.
say "selector 3: opening its list and clicking \"Black Mage\""
click_at $((chars_x + 64 + 89 - 8)) $((chars_y + 80 + 10))
popup_open() {
    local w
    for w in $(xdotool search --all --onlyvisible --pid "$app_pid" --class corvane 2>/dev/null); do
        [[ $w == "$main_window" ]] && continue
        popup=$w
        return 0
    done
    return 1
}
popup=""
retry 50 popup_open || fail "the list of selector 3 did not open"
pause
popup_geometry=$(xwininfo -id "$popup")
popup_x=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$popup_geometry")
popup_y=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$popup_geometry")
popup_w=$(awk '/^ *Width:/ { print $NF }' <<<"$popup_geometry")
popup_h=$(awk '/^ *Height:/ { print $NF }' <<<"$popup_geometry")
# Six rows of one height inside a 1-pixel frame: the middle of row 5.
xdotool mousemove --sync $((popup_x + popup_w / 2)) $((popup_y + 1 + (popup_h - 2) * 11 / 12)) click 1
pause
list_closed() { ! xwininfo -id "$popup" 2>/dev/null | grep -q 'IsViewable'; }
retry 30 list_closed || fail "the list of selector 3 did not close after the click"

# --- save -------------------------------------------------------------------------------------------------

title_is() { [[ $(xdotool getwindowname "$main_window" 2>/dev/null) == "$1" ]]; }
retry 30 title_is '::Corvane*' || fail "the title has no modified mark after the edits: $(xdotool getwindowname "$main_window")"
say "title after the edits: \"::Corvane*\""

say "Save"
click_menu Save
message=$(find_window '^Corvane$' 30)
[[ -n $message ]] || fail "no message box after Save"
make_active "$message" || fail "the message box did not get the focus"
xdotool key Return
retry 50 window_gone '^Corvane$' || fail "the message box did not close on Return"
say "message box dismissed with Return"
cp "$rom" "$tmp/saved.nes"
retry 30 title_is '::Corvane' || fail "the modified mark stayed after Save: $(xdotool getwindowname "$main_window")"
say "title after Save: \"::Corvane\""

# --- the bytes --------------------------------------------------------------------------------------------

check_bytes() {
    local name=$1 offset=$2 want=$3 was
    was=$(byte_at "$tmp/before.nes" "$offset")
    [[ $was != "$want" ]] || fail "test set-up: $name already holds $want in the fixture"
    put_byte "$tmp/expected.nes" "$offset" "$want"
    say "  expect $name at $offset: $was -> $want"
}
cp "$tmp/before.nes" "$tmp/expected.nes"
check_bytes "box 9 X (tiles)" $((table + 16 + 12)) "$box_x"
check_bytes "box 9 Y (tiles)" $((table + 16 + 13)) "$box_y"
check_bytes "sprite 2 X (pixels)" $((table + 32 + 10)) "$sprite_x"
check_bytes "sprite 2 Y (pixels)" $((table + 32 + 11)) "$sprite_y"
check_bytes "class of character 1" $((table + 0)) 4
check_bytes "class of character 3" $((table + 32)) 5

size_before=$(stat -c %s "$tmp/before.nes")
size_after=$(stat -c %s "$rom")
((size_after == size_before)) || fail "file length changed: $size_before -> $size_after bytes"
say "file length unchanged: $size_after bytes"
say "bytes changed by Save (offset: before -> after):"
list_differences "$tmp/before.nes" "$rom"
if ! cmp -s "$tmp/expected.nes" "$rom"; then
    say "bytes that differ from the expected file (offset: expected -> found):"
    list_differences "$tmp/expected.nes" "$rom"
    fail "the saved file is not as expected"
fi
say "saved file holds exactly the expected bytes"

# --- close ------------------------------------------------------------------------------------------------

# One more move that must not reach the file: closing discards it.
say "canvas: dragging sprite 2 once more, not saved"
drag "$(client_x_of 60)" "$(client_y_of 200)" "$(client_x_of 70)" "$(client_y_of 190)"
retry 30 title_is '::Corvane*' || fail "no modified mark after the drag"

# The keys the README gives, in the real window: undo back to the saved state takes the mark away, each
# redo key brings it back.
make_active "$main_window" || fail "the main window did not get the focus back"
for keys in ctrl+y ctrl+shift+z; do
    xdotool key ctrl+z
    retry 30 title_is '::Corvane' || fail "Ctrl+Z did not take the drag back (title $(xdotool getwindowname "$main_window"))"
    xdotool key "$keys"
    retry 30 title_is '::Corvane*' || fail "$keys did not redo the drag (title $(xdotool getwindowname "$main_window"))"
    say "Ctrl+Z took the drag back to the saved state, $keys did it again"
done

click_close_box
expect_end "its close box was clicked" 0
cmp -s "$tmp/saved.nes" "$rom" || fail "the file changed after the save (closing must write nothing)"
say "closing wrote nothing to the file"

# --- the other ways in and out ----------------------------------------------------------------------------

# Drags sprite 0 (the object chosen at start) on the canvas and saves. File $1 must then differ from $2,
# its bytes before, in exactly the sprite's two bytes; had the file not been loaded, Save would have
# written nothing.
move_sprite_and_save() {
    local file=$1 before=$2 sx sy sprite_x sprite_y message
    sx=$(client_x_of 203) sy=$(client_y_of 90)
    sprite_x=$(stored_byte "$sx" pixel x) sprite_y=$(stored_byte "$sy" pixel y)
    [[ $sprite_x != ambiguous && $sprite_y != ambiguous ]] || fail "test set-up: sprite target lies on a rounding tie"
    say "canvas: dragging sprite 0 to client pixel $sx,$sy; expected pixels $sprite_x,$sprite_y"
    drag "$(client_x_of 120)" "$(client_y_of 200)" "$(client_x_of 150)" "$(client_y_of 150)" "$sx" "$sy" ||
        fail "pointer did not move"
    say "Save"
    click_menu Save
    message=$(find_window '^Corvane$' 30)
    [[ -n $message ]] || fail "no message box after Save"
    make_active "$message" || fail "the message box did not get the focus"
    xdotool key Return
    retry 50 window_gone '^Corvane$' || fail "the message box did not close on Return"
    cp "$before" "$tmp/expected.nes"
    put_byte "$tmp/expected.nes" $((table + 10)) "$sprite_x"
    put_byte "$tmp/expected.nes" $((table + 11)) "$sprite_y"
    if ! cmp -s "$tmp/expected.nes" "$file"; then
        say "bytes that differ from the expected file (offset: expected -> found):"
        list_differences "$tmp/expected.nes" "$file"
        fail "\"$file\" does not hold the moved sprite alone: it was not loaded, or not saved"
    fi
    say "the file holds the moved sprite, and nothing else changed"
}

dismiss_message() {
    local message
    message=$(find_window '^Corvane$' 30)
    [[ -n $message ]] || fail "no message box after $1"
    make_active "$message" || fail "the message box did not get the focus"
    xdotool key Return
    retry 50 window_gone '^Corvane$' || fail "the message box did not close on Return"
    say "message box after $1 dismissed with Return"
}

say "--- a file given on the command line, then SIGTERM"
by_command_line="$tmp/fixture/by command line.nes"
cp "$tmp/before.nes" "$by_command_line"
start_program "by command line.nes"
move_sprite_and_save "$by_command_line" "$tmp/before.nes"
cp "$by_command_line" "$tmp/saved.nes"
say "canvas: dragging sprite 0 once more, not saved"
drag "$(client_x_of 60)" "$(client_y_of 200)" "$(client_x_of 70)" "$(client_y_of 190)"
kill -TERM "$app_pid"
expect_end "SIGTERM" 0
cmp -s "$tmp/saved.nes" "$by_command_line" || fail "the file changed after the save (SIGTERM must write nothing)"
say "SIGTERM wrote nothing to the file"

say "--- files dropped on the window by another program (XDND)"
mkdir -p "$tmp/elsewhere"
dropped="$tmp/elsewhere/dropped game.nes"
cp "$tmp/before.nes" "$dropped"
start_program
drop() {
    local status
    "$xdnd_drop" "$@" >"$tmp/xdnd.log" 2>&1
    status=$?
    sed 's/^/    xdnd_drop: /' "$tmp/xdnd.log"
    return $status
}
say "dropping two files: taken, then refused with a message"
drop "$main_window" "$dropped" "$tmp/before.nes" || fail "the drop of two files was not taken (status $?)"
dismiss_message "the drop of two files"
say "dropping one file as a move: not taken"
drop --action move "$main_window" "$dropped"
status=$?
((status == 3)) || fail "a move was not refused (xdnd_drop status $status)"
expect_no_message "the refused move"
say "dropping one file"
drop "$main_window" "$dropped" || fail "the drop of one file was not taken (status $?)"
move_sprite_and_save "$dropped" "$tmp/before.nes"
click_close_box
expect_end "its close box was clicked" 0

say "--- a file with classes on the command line, then one without by a drop: Save keeps the second as it is"
no_classes="$tmp/elsewhere/no classes.nes"
cp "$tmp/before.nes" "$no_classes"
for k in 0 1 2 3; do put_byte "$no_classes" $((table + 16 * k)) 255; done
cp "$no_classes" "$tmp/no classes before.nes"
start_program "by command line.nes"
drop "$main_window" "$no_classes" || fail "the drop of the file without classes was not taken (status $?)"
say "Save"
click_menu Save
dismiss_message "Save"
cmp -s "$no_classes" "$tmp/no classes before.nes" || {
    list_differences "$tmp/no classes before.nes" "$no_classes"
    fail "Save wrote classes of the first file into the second"
}
say "the second file is as it was, byte for byte"
click_close_box
expect_end "its close box was clicked" 0

say "--- the file replaced between Load and Save: Save asks, and Return and Escape write nothing"
cp "$tmp/before.nes" "$tmp/fixture/first.nes"
cp "$no_classes" "$tmp/fixture/second.nes"
ln -s first.nes "$tmp/fixture/linked.nes"
start_program "linked.nes"
ln -sfn second.nes "$tmp/fixture/linked.nes"
for key in Return Escape; do
    say "Save, then $key at the question"
    click_menu Save
    question=$(find_window '^Corvane$' 30)
    [[ -n $question ]] || fail "no question after Save into a replaced file"
    make_active "$question" || fail "the question did not get the focus"
    xdotool key "$key"
    retry 50 window_gone '^Corvane$' || fail "the question did not close on $key"
    pause 0.5
    expect_no_message "$key at the question"
    cmp -s "$tmp/fixture/first.nes" "$tmp/before.nes" || fail "Save wrote into the file loaded"
    cmp -s "$tmp/fixture/second.nes" "$no_classes" || fail "Save wrote into the file put in its place"
    make_active "$main_window" || fail "the main window did not get the focus back after the question"
done
say "neither file changed"
click_close_box
expect_end "its close box was clicked" 0

say "--- a refused file on the command line, SIGTERM over its message box"
head -c 1000 "$tmp/before.nes" >"$tmp/fixture/short.nes"
start_program --message-first short.nes
[[ -n $(find_window '^Corvane$' 30) ]] || fail "no message box for a file too short to load"
kill -TERM "$app_pid"
expect_end "SIGTERM over the message box" 0

for sig in TERM KILL; do
    say "--- SIG$sig over the file dialog"
    start_program
    click_menu Load
    [[ -n $(find_window '^Sample Code, Open anything$' 30) ]] || fail "the open dialog did not appear"
    kill "-$sig" "$app_pid"
    if [[ $sig == KILL ]]; then
        expect_end "SIGKILL over the file dialog" $((128 + 9))
    else
        expect_end "SIGTERM over the file dialog" 0
    fi
done

say "--- Play in Emulator with the real fceux, on the sample ROM"
[[ -n $sample_rom && -f $sample_rom ]] || fail "no sample ROM at \"$sample_rom\""
cp "$sample_rom" "$tmp/fixture/sample.nes"
cp "$sample_rom" "$tmp/sample-before.nes"
watched=tmpdir
start_program sample.nes
# The canvas has the focus after a load; Right moves sprite 0, the object chosen at start, by one pixel.
xdotool key Right
pause
cp "$tmp/sample-before.nes" "$tmp/expected.nes"
put_byte "$tmp/expected.nes" $((table + 10)) $(($(byte_at "$tmp/sample-before.nes" $((table + 10))) + 1))

# The emulator Play started, and its window.
emulator_pid="" emulator_window=""
emulator_started() { emulator_pid=$(ps -o pid= --ppid "$app_pid" | tr -d ' ' | head -n1); [[ -n $emulator_pid ]]; }
emulator_shown() {
    emulator_window=$(xdotool search --all --onlyvisible --pid "$emulator_pid" --name 'FCEUX' 2>/dev/null | head -n1)
    [[ -n $emulator_window ]]
}
emulator_ended() { [[ ! -e /proc/$emulator_pid ]] || [[ $(awk '{ print $3 }' "/proc/$emulator_pid/stat" 2>/dev/null) == Z ]]; }
copies() { find "$tmp/tmpdir" -mindepth 1 -maxdepth 1 -name 'corvane-play-*'; }
play() {
    make_active "$main_window" || fail "the main window lost the focus"
    say "Play in Emulator: F5"
    xdotool key F5
    retry 100 emulator_started || fail "F5 started no emulator"
    retry 600 emulator_shown || fail "the window of fceux (pid $emulator_pid) did not appear"
    say "fceux (pid $emulator_pid) shows its window $emulator_window: \"$(xdotool getwindowname "$emulator_window")\""
    expect_no_message "Play"
    [[ $(copies | wc -l) -eq 1 ]] || fail "not one private folder for the copy in the temporary folder: $(copies)"
    copy_folder=$(copies)
    [[ $(stat -c %a "$copy_folder") == 700 ]] || fail "the copy's folder is open to others: $(stat -c %a "$copy_folder")"
    cmp -s "$copy_folder/sample.nes" "$tmp/expected.nes" || {
        list_differences "$tmp/expected.nes" "$copy_folder/sample.nes"
        fail "the copy does not hold the layout shown"
    }
    cmp -s "$tmp/fixture/sample.nes" "$tmp/sample-before.nes" || fail "Play wrote into the loaded file"
    say "the copy $copy_folder/sample.nes holds the layout shown; the loaded file is unchanged"
}

play
say "closing fceux with its close box"
click_close_box "$emulator_window"
retry 100 emulator_ended || fail "fceux did not end after its close box was clicked"
no_copies() { [[ -z $(copies) ]]; }
retry 50 no_copies || fail "the copy is still there after fceux ended: $(copies)"
kill -0 "$app_pid" 2>/dev/null || fail "the editor ended with the emulator"
say "fceux ended, its copy is gone, the editor runs on"

say "Export Patch: Ctrl+E, \"hack\" as an IPS patch, the first file type"
make_active "$main_window" || fail "the main window lost the focus"
xdotool key ctrl+e
dialog=$(find_window '^Export Patch$' 30)
[[ -n $dialog ]] || fail "Ctrl+E brought up no dialog \"Export Patch\""
make_active "$dialog" || fail "the Export Patch dialog did not get the focus"
xdotool type --delay 40 hack
pause
xdotool key Return
retry 100 window_gone '^Export Patch$' || fail "the Export Patch dialog did not close after Return"
dismiss_message "Export Patch"
# One record: sprite 0's X byte, at 237768 = 03 A0 C8, one byte long.
sprite_byte=$(byte_at "$tmp/expected.nes" $((table + 10)))
# shellcheck disable=SC2059
printf "PATCH\\003\\240\\310\\000\\001\\$(printf '%03o' "$sprite_byte")EOF" >"$tmp/expected.ips"
cmp -s "$tmp/fixture/hack.ips" "$tmp/expected.ips" || fail "hack.ips is not the one-record patch of sprite 0's X"
say "hack.ips holds the one changed byte"

play
kill -TERM "$app_pid"
expect_end "SIGTERM while fceux runs" 0
retry 50 emulator_ended || fail "fceux outlived the editor"
[[ -z $(copies) ]] || fail "the copy is still there after the editor ended: $(copies)"
[[ ! -e $tmp/home/.config/corvane ]] || fail "the editor kept a setting, though no emulator was chosen"
say "SIGTERM ended the editor and fceux; the copy is gone and no setting was written"
watched="home tmpdir runtime"

say "PASSED"
