#!/usr/bin/env bash
# Builds the Vorbis fuzzing target with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into $1 (default build-fuzz/vorbis_fuzz), and makes seed files
# beside it. A developer's tool: no test runs it. Run it as, e.g.,
#   nice -n 10 build-fuzz/vorbis_fuzz -dict=build-fuzz/vorbis.dict -max_len=32768 -malloc_limit_mb=512 \
#     -jobs=3 -workers=3 build-fuzz/corpus build-fuzz/seeds
set -euo pipefail
root="$(cd "$(dirname "$0")/../../../.." && pwd)"
out="${1:-$root/build-fuzz/vorbis_fuzz}"
mkdir -p "$(dirname "$out")"
clang++ -std=c++20 -g -O2 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root" "$(dirname "$0")/VorbisFuzzTarget.cpp" "$root"/audio/detail/VorbisDecoder.cpp \
  "$root"/audio/detail/OggLinks.cpp "$root"/audio/detail/OggLinkFeed.cpp "$root"/audio/detail/VorbisStart.cpp "$root"/audio/detail/VorbisSetupCheck.cpp $(pkg-config --cflags --libs vorbisfile vorbis ogg) -o "$out"

seeds="$(dirname "$out")/seeds"
mkdir -p "$seeds"
make() { [ -f "$seeds/$1" ] || ffmpeg -v error -y -f lavfi -i "$2" ${3:-} "$seeds/$1"; }
make stereo-q0.ogg "aevalsrc=0.4*sin(2*PI*(200+400*t)*t)|0.3*sin(2*PI*(900-200*t)*t):s=44100:d=0.4" "-c:a libvorbis -q:a 0"
make stereo-q8.ogg "anoisesrc=d=0.3:c=pink:a=0.3:r=44100" "-ac 2 -c:a libvorbis -q:a 8"
make mono-q2.ogg "aevalsrc=0.5*sin(2*PI*(300+300*t)*t):s=44100:d=0.4" "-c:a libvorbis -q:a 2"
make mono-low.ogg "sine=frequency=440:sample_rate=44100:duration=0.5" "-c:a libvorbis -q:a -1"
[ -f "$seeds/chain.ogg" ] || cat "$seeds/mono-q2.ogg" "$seeds/stereo-q0.ogg" > "$seeds/chain.ogg"
printf '%s\n' '"OggS"' '"\x01vorbis"' '"\x03vorbis"' '"\x05vorbis"' '"BCV"' > "$(dirname "$out")/vorbis.dict"
