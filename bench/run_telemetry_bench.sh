#!/usr/bin/env bash
# Builds and runs the telemetry benchmark: a one-minute movie of each family read by our
# readers, by reading the same bytes without parsing, and by `exiftool -ee`, side by side.
# The movies are written once into $QUORVA_BENCH_DIR/telemetry (default /tmp/quorva-bench).
# Usage: bench/run_telemetry_bench.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
command -v exiftool >/dev/null || { echo "exiftool is missing (scripts/setup.sh)" >&2; exit 2; }
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" --target bench_telemetry -j2
"$build/bench/bench_telemetry"
