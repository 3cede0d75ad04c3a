#!/usr/bin/env bash
# Builds the fuzzing targets for our own parsers of outside bytes (the first bytes of an MP3
# file; a server's header lines, ICY stream and playlists; skin and profile files) with clang's
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer into $1 (default build-fuzz), with a
# folder of seeds for each. A developer's tool: no test runs it. Run one as, e.g.,
#   nice -n 10 build-fuzz/net_text_fuzz -max_len=4096 -malloc_limit_mb=512 -jobs=2 -workers=2 \
#     build-fuzz/net_text_corpus build-fuzz/net_text_seeds
set -euo pipefail
root="$(cd "$(dirname "$0")/../../../.." && pwd)"
out="${1:-$root/build-fuzz}"
mkdir -p "$out"
flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$root")

clang++ "${flags[@]}" "$root"/tests/unit/decoders/fuzz/MpegHeadFuzzTarget.cpp "$root"/audio/detail/LameGapInfo.cpp \
  "$root"/audio/detail/MpegAudioProbe.cpp "$root"/audio/detail/NativeFormat.cpp -o "$out/mpeg_head_fuzz"
clang++ "${flags[@]}" "$root"/tests/unit/net/fuzz/NetTextFuzzTarget.cpp "$root"/audio/net/IcyDemuxer.cpp \
  "$root"/audio/net/ResponseHeaders.cpp "$root"/audio/net/Playlist.cpp $(pkg-config --cflags --libs libcurl) \
  -o "$out/net_text_fuzz"
clang++ "${flags[@]}" -fPIC "$root"/tests/unit/platform/fuzz/SkinProfileFuzzTarget.cpp "$root"/platform/SkinFile.cpp \
  "$root"/platform/SkinDeclarations.cpp "$root"/platform/ProfileFile.cpp "$root"/platform/FileNameCodec.cpp \
  "$root"/platform/TextFile.cpp "$root"/platform/FileKind.cpp $(pkg-config --cflags --libs Qt6Gui) -o "$out/skin_profile_fuzz"

# Seeds: a few real files of each kind, behind the byte that picks the parser.
seeds="$out/mpeg_head_seeds"
mkdir -p "$seeds"
[ -f "$seeds/lame.mp3" ] || ffmpeg -v error -y -f lavfi -i "sine=frequency=440:duration=0.2" -c:a libmp3lame \
  -b:a 64k "$seeds/lame.mp3"
[ -f "$seeds/tagged.mp3" ] || ffmpeg -v error -y -f lavfi -i "sine=frequency=440:duration=0.2" -c:a libmp3lame \
  -metadata title=Song -id3v2_version 3 "$seeds/tagged.mp3"
seeds="$out/net_text_seeds"
mkdir -p "$seeds"
printf '\x00\x10\x07abcdefghijklmnop\x01StreamTitle=\x27x\x27;\x00\x00qrstuvwxyzabcdef\x00ghij' > "$seeds/icy"
printf '\x01HTTP/1.1 302 Found\r\nLocation: /b\r\n\r\n' > "$seeds/redirect"
printf '\x01ICY 200 OK\r\nicy-name: Radio\r\nicy-metaint: 16000\r\ncontent-type: audio/mpeg\r\n\r\n' > "$seeds/icy-headers"
printf '\x02[playlist]\r\nNumberOfEntries=2\r\nFile2=http://a.example:8000/\r\nFile1=relative/x.mp3\r\nTitle1=x\r\n' > "$seeds/pls"
printf '\x02#EXTM3U\n#EXTINF:-1,Radio\nhttp://b.example/stream\n../up.mp3\n' > "$seeds/m3u"
seeds="$out/skin_profile_seeds"
mkdir -p "$seeds"
for skin in "$root"/resources/skins/*.ssk; do
  { printf '\x01'; cat "$skin"; } > "$seeds/$(basename "$skin")"
done
printf '\x00[Config]\r\nvolume=80\r\ntema=/usr/share/tavrino/skins/dark.ssk\r\n\r\n[Eq]\r\neq1=0x10\r\n\x01/home/me/my skin.ssk' \
  > "$seeds/profile"
