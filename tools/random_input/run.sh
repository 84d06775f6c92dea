#!/usr/bin/env bash
# Runs the random-input driver (quorva-random-input) against the viewer's main window on a
# virtual X display (xvfb-run; the off-screen platform without it) for a while: two demo
# cards from the card writer to change between, a grid tile server for the map and an update
# server, both on the loopback address. With --sanitize the viewer and the driver are built
# with AddressSanitizer and UBSan (build-asan unless --build says otherwise) and every report
# of theirs fails the run.
#   tools/random_input/run.sh [--minutes N] [--sanitize] [--build DIR] [--seed S]
# The driver's log and the cards are kept in <build>/random-input/. Exit code 0: the driver
# found nothing, nothing crashed and no sanitizer spoke.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
minutes=2
sanitize=0
build=
seed=
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) minutes="$2"; shift 2 ;;
    --sanitize) sanitize=1; shift ;;
    --build) build="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    *) echo "usage: tools/random_input/run.sh [--minutes N] [--sanitize] [--build DIR] [--seed S]" >&2
       exit 2 ;;
  esac
done

if [ "$sanitize" = 1 ]; then
  build=$(realpath -m "${build:-$root/build-asan}")
  [ -f "$build/CMakeCache.txt" ] ||
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVA_SANITIZE=ON \
      -DQUORVA_BENCH=OFF >/dev/null
else
  build=$(realpath -m "${build:-$root/build}")
  [ -f "$build/CMakeCache.txt" ] ||
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
if ! built=$(cmake --build "$build" --target quorva-random-input quorva-cli -j "${QUORVA_JOBS:-2}" 2>&1)
then
  echo "$built" | tail -30 >&2
  exit 1
fi

work="$build/random-input"
mkdir -p "$work"
cli="$build/src/cli/quorva-cli"
# The two cards: the demo card and a second one of the other folder layout.
if [ ! -d "$work/card-a" ]; then
  rm -rf "$work/card-a.part"
  ASAN_OPTIONS=detect_leaks=0 "$cli" make-demo-card "$work/card-a.part" --seconds 8 >/dev/null
  mv "$work/card-a.part" "$work/card-a"
fi
if [ ! -d "$work/card-b" ]; then
  rm -rf "$work/card-b.part"
  ASAN_OPTIONS=detect_leaks=0 "$cli" make-demo-card "$work/card-b.part" --seconds 5 --layout 1 \
    --runs 2 >/dev/null
  mv "$work/card-b.part" "$work/card-b"
fi

tiles_pid=
updates_pid=
runtime=$(mktemp -d)
chmod 700 "$runtime"
# shellcheck disable=SC2317  # called by the trap
cleanup() {
  [ -z "$tiles_pid" ] || kill "$tiles_pid" 2>/dev/null || true
  [ -z "$updates_pid" ] || kill "$updates_pid" 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT
# A server on the loopback address that prints its port first: started, its port read.
serve() {  # script, port file
  python3 "$root/scripts/$1" >"$2" &
  local pid=$! i
  for ((i = 0; i < 100; ++i)); do
    [ -s "$2" ] && break
    sleep 0.1
  done
  echo "$pid"
}
tiles_pid=$(serve grid_tile_server.py "$runtime/tiles.port")
updates_pid=$(serve update_server.py "$runtime/updates.port")
tile_port=$(head -1 "$runtime/tiles.port")
update_port=$(head -1 "$runtime/updates.port")
[ -n "$tile_port" ] && [ -n "$update_port" ] || { echo "random input: no loopback server" >&2; exit 1; }

export XDG_RUNTIME_DIR=$runtime QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
# As root the map's browser runs only with its sandbox switched off knowingly.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
# The web engine's own library (Chromium, built without the sanitizers) deletes some of its
# objects through a base of another size, which the sanitizer reports as a type mismatch in
# its own code; that one check is off (no suppression reaches it).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:handle_abort=1:new_delete_type_mismatch=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Leaks are reported at the end without failing there; the report is read below: a leak
# whose allocation passes through the viewer's own code (linked into the driver) fails the
# run, one that lies entirely inside the system's libraries (the web engine, the graphics
# driver, fontconfig, udev) is counted and named.
export LSAN_OPTIONS=${LSAN_OPTIONS:-exitcode=0}
display=()
if command -v xvfb-run >/dev/null; then
  unset QT_QPA_PLATFORM
  display=(xvfb-run -a -s "-screen 0 1920x1080x24")
else
  export QT_QPA_PLATFORM=offscreen
fi
args=(--card "$work/card-a" --card "$work/card-b" --minutes "$minutes"
      --tile-url "http://127.0.0.1:$tile_port/{z}/{x}/{y}.png"
      --update-server "http://127.0.0.1:$update_port")
[ -z "$seed" ] || args+=(--seed "$seed")

log="$work/run-$(date +%Y%m%d-%H%M%S).log"
echo "random input: $minutes minutes$([ "$sanitize" = 1 ] && echo ", sanitizers on"), log $log"
# Bounded: the time asked for, start-up and shut-down, and the sanitizers' reports.
limit=$(awk -v m="$minutes" 'BEGIN { printf "%d", m * 60 + 600 }')
status=0
(cd "$work" && timeout -k 30 "$limit" "${display[@]}" "$build/tools/quorva-random-input" \
   "${args[@]}") >"$log" 2>&1 || status=$?
sed -n '/^actions /,/^user-interface thread/p' "$log"
if grep -qE 'ERROR: AddressSanitizer|runtime error:|FINDING' "$log"; then
  echo "random input: a sanitizer or the driver reported a fault:" >&2
  grep -E -A30 'ERROR: AddressSanitizer|runtime error:|FINDING' "$log" | head -80 >&2
  [ "$status" != 0 ] || status=1
fi
if grep -q 'ERROR: LeakSanitizer' "$log"; then
  # Each leak: its header line and its frames up to the blank line.
  leaks=$(awk -v own="/quorva-random-input[+)]| [.][.]/(src|tools)/" '
    /^(Direct|Indirect) leak/ { block = $0; inblock = 1; next }
    inblock && /^    #/ { block = block "\n" $0; if ($0 ~ own) mine = 1; next }
    inblock { if (mine) { print block; ours++ } else others++; inblock = 0; mine = 0 }
    END { printf "%d %d\n", ours + 0, others + 0 > "/dev/stderr" }' "$log" 2>"$work/leaks.count")
  read -r ours others <"$work/leaks.count"
  echo "leaks at the end: $ours through the viewer's code, $others inside the system's libraries"
  if [ "$ours" != 0 ]; then
    printf '%b\n' "$leaks" | head -80 >&2
    [ "$status" != 0 ] || status=1
  fi
else
  echo "leaks at the end: none reported"
fi
if [ "$status" != 0 ]; then
  [ "$status" = 124 ] && echo "random input: the run did not end in time" >&2
  echo "random input: FAILED (exit $status; log $log)" >&2
  tail -20 "$log" >&2
fi
exit "$status"
