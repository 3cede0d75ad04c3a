#!/usr/bin/env bash
# Starts the player with scripts/run on a virtual X display and checks its window's caption.
set -euo pipefail
player="$1"
expected="$2"
command -v Xvfb >/dev/null || { echo "Xvfb missing: skipped"; exit 77; }
# Xvfb picks a free display itself and writes its number to the given descriptor.
number_file=$(mktemp)
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$number_file" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$number_file" ] && break; sleep 0.1; done
display=":$(head -n1 "$number_file")"
rm -f "$number_file"
cleanup() { kill "$player_pid" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; }
player_pid=0
trap cleanup EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY="$display" QT_QPA_PLATFORM=xcb "$player" &
player_pid=$!
for _ in $(seq 100); do
  if DISPLAY="$display" xwininfo -root -tree 2>/dev/null | grep -qF "\"$expected\""; then
    echo "window \"$expected\" is up"
    exit 0
  fi
  sleep 0.1
done
echo "no window captioned \"$expected\""
DISPLAY="$display" xwininfo -root -tree | head -20
exit 1
