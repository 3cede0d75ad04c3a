#!/usr/bin/env bash
# The project configures with TAVRINO_GUI=OFF (only the audio layer and its tests), and then
# lists no test that needs the Qt programs.
set -euo pipefail
source_dir=$1
work=$2
rm -rf "$work"
mkdir -p "$(dirname "$work")"
cmake -G Ninja -S "$source_dir" -B "$work" -DTAVRINO_GUI=OFF >"$work.log" 2>&1 || {
    cat "$work.log"
    echo "configuring without the Qt programs failed" >&2
    exit 1
}
tests=$(ctest --test-dir "$work" -N | awk '/Test +#/ {print $3}')
echo "$tests"
grep -qx audio_file_stream_test <<<"$tests" || { echo "the audio tests are missing" >&2; exit 1; }
if grep -E '^(gui_|player_|e2e_handover)' <<<"$tests"; then
    echo "tests that need the Qt programs were configured" >&2
    exit 1
fi
rm -rf "$work" "$work.log"
