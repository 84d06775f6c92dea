#!/usr/bin/env bash
# An hour of playing: the viewer plays a card of 60 one-minute recordings through by
# continuous play, maximised with the map on (tiles from the grid tile server on the loopback
# address), on a virtual X display, and prints (quorva-long-play):
#   memory     the resident size: the mean of the last ten minutes against the first ten's
#              (flat: within 5 %), and its web engine processes' beside it
#   sync       the two cameras at every sub-camera picture (within one frame)
#   main       the main camera's pictures: shown, skipped, late (none skipped)
#   following  the position slider and the map page's own position up to the end of every
#              recording
# and the load average, since a machine shared with other work may drop frames for it.
# The card is written once into $QUORVA_BENCH_DIR (default /tmp/quorva-bench).
# Usage: bench/run_hour_playback.sh [BUILD_DIR]
#   RECORDINGS, SECONDS_EACH  the card: recordings of one run and their length (60 and 60)
#   SIZE, FPS              the main camera (1280x720 at 30 frames a second)
#   SUB_SIZE, SUB_FPS      the sub camera (640x360 at 27.5)
# Exit code 0 when every figure is within its bound.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
recordings=${RECORDINGS:-60}
seconds=${SECONDS_EACH:-60}
size=${SIZE:-1280x720}
fps=${FPS:-30}
sub_size=${SUB_SIZE:-640x360}
sub_fps=${SUB_FPS:-27.5}

build=$(realpath -m "${1:-build}")
[ -f "$build/CMakeCache.txt" ] ||
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target quorva-long-play quorva-cli -j2 >/dev/null

dir=${QUORVA_BENCH_DIR:-/tmp/quorva-bench}
card="$dir/hour-${recordings}x${seconds}s-$size-$sub_size"
mkdir -p "$dir"
if [ ! -d "$card" ]; then
  echo "run_hour_playback.sh: writing the card into $card (once)"
  rm -rf "$card.part"
  "$build/src/cli/quorva-cli" make-demo-card "$card.part" --runs 1 --per-run "$recordings" \
    --seconds "$seconds" --no-extras --size "$size" --fps "$fps" --sub-size "$sub_size" \
    --sub-fps "$sub_fps" >/dev/null
  mv "$card.part" "$card"
fi
echo "== $recordings recordings of $seconds s: main camera $size at $fps, sub camera" \
  "$sub_size at $sub_fps frames a second"

runtime=$(mktemp -d)
chmod 700 "$runtime"
tiles_pid=
# shellcheck disable=SC2317  # called by the trap
cleanup() {
  [ -z "$tiles_pid" ] || kill "$tiles_pid" 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT
python3 "$root/scripts/grid_tile_server.py" >"$runtime/tiles.port" &
tiles_pid=$!
for ((i = 0; i < 100; ++i)); do
  [ -s "$runtime/tiles.port" ] && break
  sleep 0.1
done
port=$(head -1 "$runtime/tiles.port")
[ -n "$port" ] || { echo "run_hour_playback.sh: the tile server did not start" >&2; exit 1; }

export XDG_RUNTIME_DIR=$runtime QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
# As root the map's browser runs only with its sandbox switched off knowingly.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
unset QT_QPA_PLATFORM
limit=$((recordings * seconds / 60 + 30))
echo "== load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
(cd "$runtime" && xvfb-run -a -s "-screen 0 1920x1080x24" "$build/tools/quorva-long-play" \
   --tile-url "http://127.0.0.1:$port/{z}/{x}/{y}.png" --limit-minutes "$limit" "$card" \
   2> >(grep -v -E '^(PulseAudioService|message:)' >&2))
