#!/bin/sh
# Takes a picture of the main window and the equalizer in each shipped skin, and without a skin,
# on a private X display.
#   scripts/screenshot-skins.sh [build-dir] [output-dir]
# Writes <output-dir>/<skin>-window.png and <skin>-equalizer.png (default: build/screenshots/skins).
set -eu
BUILD=${1:-build}
OUT=${2:-$BUILD/screenshots/skins}
BIN=$(cd "$BUILD/bin" && pwd)
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
WORK=$(mktemp -d)
trap 'kill "$XVFB" 2>/dev/null || true; rm -rf "$WORK"' EXIT

. "$(dirname "$0")/private-display.sh"
start_private_display "$WORK"
export DISPLAY=":$DISPLAY_NUMBER"

for SKIN in vazio "$BIN"/skins/*.ssk; do
    NAME=$(basename "$SKIN" .ssk)
    HOME_DIR="$WORK/$NAME"
    mkdir -p "$HOME_DIR/data/OrV3" "$HOME_DIR/run"
    chmod 700 "$HOME_DIR/run"
    printf '[orv3]\r\nen=1\r\ntema=%s\r\n' "$SKIN" >"$HOME_DIR/data/OrV3/orv3config.orv"
    printf '/music/First song.mp3\r\n/music/Second song.ogg\r\n/music/Third song.flac\r\n' \
        >"$HOME_DIR/data/OrV3/playlist.orv3"
    XDG_DATA_HOME="$HOME_DIR/data" XDG_CONFIG_HOME="$HOME_DIR/config" XDG_RUNTIME_DIR="$HOME_DIR/run" \
        TAVRINO_AUDIO_OUTPUT=null QT_QPA_PLATFORM=xcb "$BIN/tavrino" >"$WORK/player-$NAME.log" 2>&1 &
    PLAYER_PID=$!
    sleep 3
    # The equalizer opens from its button on the music page.
    timeout 10 xdotool search --sync --pid "$PLAYER_PID" --name "Tavrino" >/dev/null || true
    BUTTON_X=$((112 + 233 + 11))
    BUTTON_Y=$((96 + 35 + 30 + 16))
    # Without a window manager there are no frames: the main window's client area is at (112, 96).
    import -window root -crop 440x613+112+96 +repage "$OUT/$NAME-window.png"
    xdotool mousemove "$BUTTON_X" "$BUTTON_Y" click 1
    sleep 1
    import -window root -crop 393x201+0+96 +repage "$OUT/$NAME-equalizer.png"
    kill -KILL "$PLAYER_PID" 2>/dev/null || true
    wait "$PLAYER_PID" 2>/dev/null || true
done
echo "$OUT"
