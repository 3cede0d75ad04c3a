#!/usr/bin/env bash
# Playback cost of the audio layer beside the decode-only floor, in one run:
#   bench/audio/run.sh [BUILD_DIR]   (default build-core; builds audio_play_bench first)
# Makes a 120-second MP3 with ffmpeg, plays it in real time to the null output through the
# library (with the player's effect chain), and measures `ffmpeg -i FILE -f null -` on the same
# file. Goal: CPU at most 1.5x the floor, peak memory under 40 MB.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build-core}
ninja -C "$build" audio_play_bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file=$work/bench.mp3
# Something like music: two tones, a slow beat and some noise, in stereo at 192 kb/s.
ffmpeg -nostdin -v error -f lavfi -i "aevalsrc=0.2*sin(2*PI*220*t)*(0.6+0.4*sin(2*PI*2*t))|0.2*sin(2*PI*330*t):s=44100:d=120" \
  -f lavfi -i "anoisesrc=d=120:c=pink:a=0.05" -filter_complex "[0][1]amix=inputs=2:normalize=0" \
  -c:a libmp3lame -b:a 192k "$file"

cpu_of() {  # user+system seconds and peak RSS (kB) of a command, from GNU time
  /usr/bin/time -f "%U %S %M" -o "$work/time" "$@" >"$work/out" 2>&1
  read -r user sys rss <"$work/time"
  echo "$(echo "$user + $sys" | bc -l) $rss"
}

read -r floor_cpu floor_rss < <(cpu_of ffmpeg -nostdin -v error -i "$file" -f null -)
# The bench is built in its own folder; the modules are beside the programs.
read -r play_cpu play_rss < <(TAVRINO_AUDIO_OUTPUT=null TAVRINO_MODULE_DIR="$build/bin" cpu_of "$build/bench/audio_play_bench" "$file")
cat "$work/out"

ratio=$(echo "$play_cpu / $floor_cpu" | bc -l)
printf 'decode floor (ffmpeg -f null): cpu %.2f s  peak rss %.1f MB\n' "$floor_cpu" "$(echo "$floor_rss/1024" | bc -l)"
printf 'library playback (120 s)     : cpu %.2f s  peak rss %.1f MB\n' "$play_cpu" "$(echo "$play_rss/1024" | bc -l)"
printf 'ratio %.2fx (goal <= 1.5x), memory goal < 40 MB\n' "$ratio"
