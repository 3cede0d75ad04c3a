# Sourced by the playback benchmarks: a private PulseAudio with a null sink, a virtual display, the
# generated track and the player started on them. Needs $work (a temporary folder) and $build.

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  # The player saves its lists as it closes: the folder goes only once it has.
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ -f "$work/pulse/pulse/pid" ] && kill "$(cat "$work/pulse/pulse/pid")" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The same private server as the end-to-end tests: a null sink and nothing else loaded.
start_sound_server() {
  local pulse="$work/pulse"
  mkdir -p "$pulse" && chmod 700 "$pulse"
  XDG_RUNTIME_DIR="$pulse" HOME="$pulse" pulseaudio -D --exit-idle-time=-1 --disallow-exit -n \
    --load="module-null-sink sink_name=nullsink rate=44100" \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$pulse/native" >/dev/null 2>&1
  for _ in $(seq 100); do [ -s "$pulse/pulse/pid" ] && [ -S "$pulse/native" ] && break; sleep 0.1; done
  export PULSE_SERVER="unix:$pulse/native"
  pactl set-default-sink nullsink
  server=$(cat "$pulse/pulse/pid")
}

start_display() {
  local number_file="$work/display"
  Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$number_file" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [ -s "$number_file" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$number_file")"
}

# Something like music: two tones, a slow beat and some noise, in stereo. $TRACK_FORMAT chooses the
# format: mp3 (the default, 192 kb/s), flac (16-bit) or ogg (Vorbis, quality 5, about 160 kb/s).
make_track() {  # seconds
  local codec
  case "${TRACK_FORMAT:=mp3}" in
    mp3) codec=(-c:a libmp3lame -b:a 192k) ;;
    flac) codec=(-c:a flac -sample_fmt s16) ;;
    ogg) codec=(-c:a libvorbis -q:a 5) ;;
    *) echo "TRACK_FORMAT is mp3, flac or ogg, not $TRACK_FORMAT"; exit 2 ;;
  esac
  track="$work/bench.$TRACK_FORMAT"
  ffmpeg -nostdin -v error -f lavfi -i "aevalsrc=0.2*sin(2*PI*220*t)*(0.6+0.4*sin(2*PI*2*t))|0.2*sin(2*PI*330*t):s=44100:d=$1" \
    -f lavfi -i "anoisesrc=d=$1:c=pink:a=0.05" -filter_complex "[0][1]amix=inputs=2:normalize=0" \
    "${codec[@]}" "$track"
}

# A fresh configuration each time, so no earlier round's lists or settings interfere. Sets $player
# and $window; the track is in the list, selected with the keyboard, not yet playing.
start_player() {  # round
  export XDG_DATA_HOME="$work/data$1" XDG_CONFIG_HOME="$work/config$1" XDG_RUNTIME_DIR="$work/run$1"
  mkdir -p "$XDG_DATA_HOME/OrV3" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  # "Repeat the list" is on by default; off, the track ends and the player sits idle after it.
  printf '[orv3]\r\nrepetirtudo=0\r\n' >"$XDG_DATA_HOME/OrV3/orv3config.orv"
  env -u TAVRINO_AUDIO_OUTPUT -u TAVRINO_AUDIO_SPEED QT_QPA_PLATFORM=xcb "$build/bin/tavrino" "$track" \
    >"$work/player.log" 2>&1 &
  player=$!
  pids+=("$player")
  window=""
  for _ in $(seq 150); do
    window=$(xdotool search --name "^Orv Tavrino" 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || { echo "the player's window did not appear"; cat "$work/player.log"; exit 1; }
  sleep 2  # start-up settles
  xdotool mousemove --window "$window" 200 300 2>/dev/null || true; sleep 0.5
  xdotool key --window "$window" Down 2>/dev/null || true; sleep 0.3
}

play_selected() { xdotool key --window "$window" Return 2>/dev/null || true; }

memory_mb() {  # VmRSS or VmHWM of a process in MB
  awk -v k="$2:" '$1 == k { printf "%.1f", $2 / 1024 }' "/proc/$1/status" 2>/dev/null
}
