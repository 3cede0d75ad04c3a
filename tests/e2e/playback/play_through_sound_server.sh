#!/usr/bin/env bash
# The whole road on a real desktop: scripts/run starts the player on a virtual display with a
# 440 Hz file, the pointer enters the music list, Down selects the row and Enter plays it; a
# private PulseAudio with a null sink records what was played, and the tone must be 440 Hz.
set -euo pipefail
top="$1"
for tool in Xvfb pulseaudio parec xdotool sox ffmpeg; do
  command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; exit 77; }
done
work=$(mktemp -d)
pulse="$work/pulse"
mkdir -p "$pulse" && chmod 700 "$pulse"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  # The player saves its lists as it closes: the folder goes only once it has.
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ -f "$pulse/pulse/pid" ] && kill "$(cat "$pulse/pulse/pid")" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

XDG_RUNTIME_DIR="$pulse" HOME="$pulse" pulseaudio -D --exit-idle-time=-1 --disallow-exit -n \
  --load="module-null-sink sink_name=nullsink rate=44100" \
  --load="module-native-protocol-unix auth-anonymous=1 socket=$pulse/native" >/dev/null 2>&1
for _ in $(seq 100); do [ -S "$pulse/native" ] && break; sleep 0.1; done
export PULSE_SERVER="unix:$pulse/native"
pactl set-default-sink nullsink

ffmpeg -nostdin -v error -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=30" \
  -c:a libmp3lame -b:a 128k "$work/tone440.mp3"

number_file="$work/display"
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$number_file" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$number_file" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$number_file")"

# A private configuration and runtime folder, so no earlier run's lists interfere.
export XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset TAVRINO_AUDIO_OUTPUT TAVRINO_AUDIO_SPEED
QT_QPA_PLATFORM=xcb "$top/scripts/run" "$work/tone440.mp3" >"$work/player.log" 2>&1 &
pids+=($!)

window=""
for _ in $(seq 150); do
  window=$(xdotool search --name "^Orv Tavrino" 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || { echo "the player's window did not appear"; cat "$work/player.log"; exit 1; }
sleep 1
parec --latency-msec=20 -d nullsink.monitor --file-format=wav "$work/heard.wav" &
pids+=($!)
xdotool mousemove --window "$window" 200 300
sleep 0.5
xdotool key --window "$window" Down 2>/dev/null
sleep 0.3
xdotool key --window "$window" Return 2>/dev/null
sleep 3
kill "${pids[-1]}"; sleep 0.3

# Only the sound counts: the silence before Enter would pull the zero-crossing estimate down.
sox "$work/heard.wav" -c 1 "$work/sound.wav" silence 1 0.05 1%
frequency=$(sox "$work/sound.wav" -n stat 2>&1 | awk '/Rough   frequency/ {print $3}')
amplitude=$(sox "$work/sound.wav" -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}')
echo "heard: rough frequency $frequency Hz, maximum amplitude $amplitude"
[ -n "$frequency" ] && [ "$frequency" -ge 420 ] && [ "$frequency" -le 460 ] || { echo "not the tone"; exit 1; }
awk -v a="$amplitude" 'BEGIN { exit !(a > 0.1) }' || { echo "too quiet"; exit 1; }
