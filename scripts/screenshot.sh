#!/bin/sh
# Takes a picture of the player's window in each language on a private X display.
#   scripts/screenshot.sh [build-dir] [output-dir]
# Writes <output-dir>/window-pt.png and window-en.png (default: build/screenshots).
# The language is chosen by a settings file with "en" set, in a private data folder.
set -eu
BUILD=${1:-build}
OUT=${2:-$BUILD/screenshots}
PLAYER=$(cd "$BUILD/bin" && pwd)/tavrino
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
WORK=$(mktemp -d)
trap 'kill "$XVFB" 2>/dev/null || true; rm -rf "$WORK"' EXIT

. "$(dirname "$0")/private-display.sh"
start_private_display "$WORK"

for LANGUAGE in pt en; do
    HOME_DIR="$WORK/$LANGUAGE"
    mkdir -p "$HOME_DIR/data/OrV3" "$HOME_DIR/run"
    chmod 700 "$HOME_DIR/run"
    if [ "$LANGUAGE" = en ]; then EN=1; else EN=0; fi
    printf '[orv3]\r\nen=%s\r\n' "$EN" >"$HOME_DIR/data/OrV3/orv3config.orv"
    DISPLAY=":$DISPLAY_NUMBER" XDG_DATA_HOME="$HOME_DIR/data" XDG_CONFIG_HOME="$HOME_DIR/config" \
        XDG_RUNTIME_DIR="$HOME_DIR/run" TAVRINO_AUDIO_OUTPUT=null \
        QT_QPA_PLATFORM=xcb "$PLAYER" >"$WORK/player-$LANGUAGE.log" 2>&1 &
    PLAYER_PID=$!
    sleep 3
    # Without a window manager the window has no frame: its client area starts at (112, 96).
    DISPLAY=":$DISPLAY_NUMBER" import -window root -crop 440x613+112+96 +repage "$OUT/window-$LANGUAGE.png"
    kill "$PLAYER_PID" 2>/dev/null || true
    wait "$PLAYER_PID" 2>/dev/null || true
done
echo "$OUT/window-pt.png $OUT/window-en.png"
