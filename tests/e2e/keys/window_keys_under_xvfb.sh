#!/usr/bin/env bash
# Presses every key the README names on the real player, with real X key events (XTEST through
# xdotool) on a virtual display, once after a normal start and once after a start in compact mode
# followed by F1. What each key did is read from outside: the window's caption, its size, the
# clipboard, the windows it opens, the folder it hands the desktop, and the files written at close.
set -uo pipefail
player="$1"
for tool in Xvfb xdotool xclip ffmpeg; do
    command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; exit 77; }
done

work=$(mktemp -d)
xvfb=0
pid=0
cleanup() {
    [ "$pid" -gt 0 ] && kill "$pid" 2>/dev/null
    [ "$xvfb" -gt 0 ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Three short tracks; their names are what the caption and the clipboard show.
music="$work/music"
mkdir -p "$music"
for track in Alpha:440 BETA_TWO:550 Bossa:660; do
    ffmpeg -loglevel error -f lavfi -i "sine=frequency=${track#*:}:duration=20" -ac 2 -ar 44100 -b:a 64k \
        "$music/${track%%:*}.mp3" || exit 1
done
# The desktop's "open this folder" lands here instead of in a file manager.
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s/opened"\n' "$work" > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"

# -noreset: the server stays up between the two runs (it resets when its last client leaves, and a
# player starting during the reset cannot connect).
Xvfb -displayfd 5 -noreset -screen 0 1024x768x24 -nolisten tcp 5>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
# No pointer over the window: focus follows the pointer into the lists.
xdotool mousemove 1000 750

passed=0
failed=0
check() {  # check NAME COMMAND...: polls the command for up to 3 s
    local name="$1"
    shift
    for _ in $(seq 30); do
        if "$@"; then
            passed=$((passed + 1))
            echo "ok   $run: $name"
            return 0
        fi
        sleep 0.1
    done
    failed=$((failed + 1))
    echo "FAIL $run: $name (caption \"$(caption)\", clipboard \"$(clipboard)\", size $(size))"
    return 1
}

caption() { xdotool getwindowname "$wid" 2>/dev/null; }
clipboard() { xclip -o -selection clipboard 2>/dev/null; }
clear_clipboard() { printf x | xclip -selection clipboard; }
size() { xdotool getwindowgeometry --shell "$wid" 2>/dev/null | awk -F= '/WIDTH|HEIGHT/ {printf "%s ", $2}'; }
playing() { [[ "$(caption)" == *" - ($1) $2" ]]; }
idle() { [[ "$(caption)" == "Orv Tavrino "*a ]]; }
copied() { [ "$(clipboard)" = "$1" ]; }
sized() { [ "$(size)" = "$1 $2 " ]; }
opened_folder() { grep -qxF "file://$music" "$work/opened" 2>/dev/null; }
# The WAV output grows while something plays and stands still while paused.
wav_size() { stat -c %s "$work/out.wav" 2>/dev/null || echo 0; }
growing() { local a; a=$(wav_size); sleep 0.4; [ "$(wav_size)" -gt "$a" ]; }
standing() { local a; a=$(wav_size); sleep 0.4; [ "$(wav_size)" -eq "$a" ]; }
# A window of the player other than the main one: a dialog.
dialog() { xdotool search --onlyvisible --pid "$pid" --name . 2>/dev/null | grep -vx "$wid" | head -1; }
has_dialog() { [ -n "$(dialog)" ]; }
no_dialog() { [ -z "$(dialog)" ]; }
# Keys typed into a dialog go to it: without a window manager nothing gives it the focus.
answer_dialog() {
    check "a dialog opened" has_dialog || return
    xdotool windowfocus --sync "$(dialog)"
    xdotool key --delay 50 "$@"
    check "the dialog closed" no_dialog
    xdotool windowfocus --sync "$wid"
}

# A new frame (F1) maps the window anew; without a window manager nothing gives it the focus back.
refocus() { xdotool windowfocus --sync "$wid"; }

# Rows are 13 pixels high from the top of the music list; clicks go to their left part.
row() {
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    echo "$((X + 60)) $((Y + 121 + 13 * $1))"
}
click_row() { xdotool mousemove $(row "$1") click 1 mousemove 1000 750; }
right_click_below_rows() { xdotool mousemove $(row 10) click 3; }
type_search() { xdotool type --delay 30 "$1"; sleep 0.3; }

start_player() {
    run="$1"
    data="$work/data-$run"
    mkdir -p "$data/OrV3" "$work/run-$run"
    chmod 700 "$work/run-$run"
    printf '[orv3]\r\nen=0\r\nmodo=%s\r\ntempobusca=50\r\n' "$2" > "$data/OrV3/orv3config.orv"
    printf '%s\r\n' "$music/Alpha.mp3" "$music/BETA_TWO.mp3" "$music/Bossa.mp3" > "$data/OrV3/playlist.orv3"
    rm -f "$work/out.wav" "$work/opened"
    PATH="$work/bin:$PATH" XDG_DATA_HOME="$data" XDG_RUNTIME_DIR="$work/run-$run" HOME="$work" \
        DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" TAVRINO_AUDIO_OUTPUT="wav:$work/out.wav" \
        QT_QPA_PLATFORM=xcb "$player" >"$work/player-$run.log" 2>&1 &
    pid=$!
    wid=""
    for _ in $(seq 100); do
        wid=$(xdotool search --onlyvisible --pid "$pid" --name '^Orv Tavrino' 2>/dev/null | head -1)
        [ -n "$wid" ] && break
        sleep 0.1
    done
    [ -n "$wid" ] || { echo "no window: $(cat "$work/player-$run.log")"; exit 1; }
    xdotool windowfocus --sync "$wid"
}

stop_player() {
    kill -TERM "$pid"
    wait "$pid"
    pid=0
}

# Each line: what the key does | what is done first | the keys | the check.
cases=(
    "Enter plays the selected row|click_row 1|Return|playing 2 BETA_TWO.mp3"
    "Space pauses|sleep 0.3|space|standing"
    "Space continues||space|growing"
    "F selects the playing row|click_row 0|f ctrl+c|copied BETA_TWO.mp3"
    "Esc stops||Escape|idle"
    "Ctrl+C copies the track's name|click_row 2|ctrl+c|copied Bossa.mp3"
    "Ctrl+C acts after the menu opened with no row|right_click_below_rows; xdotool key Escape; click_row 2; clear_clipboard|ctrl+c|copied Bossa.mp3"
    "J goes to the search box, Enter plays the result|click_row 0; xdotool key j; type_search bossa|Return|playing 3 Bossa.mp3"
    "W goes to the search box, keypad Enter plays the result|click_row 0; xdotool key w; type_search alpha|KP_Enter|playing 1 Alpha.mp3"
    "Ctrl+F goes to the search box|click_row 0; xdotool key ctrl+f; type_search 'beta two'|Return|playing 2 BETA_TWO.mp3"
    "Esc in the search box leaves playback alone|sleep 0.2|Escape|playing 2 BETA_TWO.mp3"
    "the media next key plays the next row|click_row 1|XF86AudioNext|playing 3 Bossa.mp3"
    "the media previous key plays the row above||XF86AudioPrev|playing 2 BETA_TWO.mp3"
    "the media stop key stops||XF86AudioStop|idle"
    "the media play key plays the selected row||XF86AudioPlay|playing 2 BETA_TWO.mp3"
    "Ctrl+L goes to a track by its number||ctrl+l|true"
    "  ... answered with 3|answer_dialog 3 Return||playing 3 Bossa.mp3"
    "Alt+Enter shows the track's folder|click_row 0|alt+Return|opened_folder"
    "Delete removes the playing row and stops|click_row 2|Delete|idle"
    "  ... and selects the row above||ctrl+c|copied BETA_TWO.mp3"
    "F11 asks for a playlist to open||F11|has_dialog"
    "  ... and Esc cancels it|answer_dialog Escape||true"
    "Ctrl+F11 asks for a playlist to add||ctrl+F11|has_dialog"
    "  ... and Esc cancels it|answer_dialog Escape||true"
    "F1 makes the window compact||F1|sized 432 85"
    'F1 brings the full window back||F1|sized $full'
    "Shift+Del asks to clear the list|refocus|shift+Delete|has_dialog"
    "  ... and Enter clears it|answer_dialog Return|Escape|idle"
)

play_table() {
    local name setup keys expected
    for line in "${cases[@]}"; do
        IFS='|' read -r name setup keys expected <<<"$line"
        [ -n "$setup" ] && eval "$setup"
        # shellcheck disable=SC2086
        [ -n "$keys" ] && xdotool key --delay 60 $keys
        eval "check \"\$name\" $expected"
    done
}

# What only the files written at close show.
check_saved() {
    local data="$work/data-$run/OrV3"
    check "the confirmed searches are kept as suggestions" \
        cmp -s "$data/procura.txt" <(printf 'bossa\r\nalpha\r\nbeta two\r\n')
    check "the cleared list is saved empty" test ! -s "$data/playlist.orv3"
}

start_player normal 0
full="440 613"
play_table
stop_player
check_saved

start_player compact 1
check "the compact start shows the strip" sized 432 85
xdotool key F1
check "F1 brings the full window" sized 432 600
full="432 600"
play_table
stop_player
check_saved

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
