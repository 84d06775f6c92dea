#!/usr/bin/env bash
# What an export costs: 60 s of the recorder's two cameras (main 1920 x 1080 at 30 fps, sub
# 1280 x 720 at 27.5 fps, across the boundary of two recordings) as picture-in-picture with
# the overlay at CRF 20, preset veryfast, sound on, written by `quorva-cli export`, against
# the ffmpeg program doing the same work: the same decoding (libavcodec's H.264), the sub
# camera scaled to the inset (480 x 270), laid over the main camera in the same corner,
# drawtext of a per-second text (the date and time, in a box), libx264 with the same CRF,
# preset and threads (x264's own choice), AAC sound at 128 kb/s, +faststart.
#
# Rounds alternate (quorva, ffmpeg, quorva, ffmpeg, ...); each run is timed (wall clock, and
# user + system CPU of all its threads). A third run per round exports with the overlay's
# date and time only: text that changes once a second, as ffmpeg's drawtext does (the full
# overlay's G values change ten times a second, which x264 pays for).
#
# The card is written once into $QUORVA_BENCH_DIR/export (default /tmp/quorva-bench).
# Usage: bench/run_export_bench.sh [BUILD_DIR]     (default build)
#   ROUNDS    rounds (default 2)
# The machine is shared: the load average is printed with the figures; the best run of each
# side counts.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build}
cli="$root/$build/src/cli/quorva-cli"
rounds=${ROUNDS:-2}
bench=${QUORVA_BENCH_DIR:-/tmp/quorva-bench}/export
[ -x "$cli" ] || { echo "build quorva-cli first: cmake --build $build --target quorva-cli" >&2; exit 2; }
command -v ffmpeg >/dev/null || { echo "ffmpeg is needed" >&2; exit 2; }
export TZ=Asia/Tokyo

mkdir -p "$bench"
if [ ! -f "$bench/card.json" ]; then
  echo "writing the card (2 recordings of 31 s) into $bench ..."
  rm -rf "$bench/card"
  "$cli" make-demo-card "$bench/card" --runs 1 --per-run 2 --seconds 31 --size 1920x1080 \
    --sub-size 1280x720 --fps 30 --sub-fps 27.5 --no-extras > "$bench/card.json.part"
  mv "$bench/card.json.part" "$bench/card.json"
fi
mapfile -t mains < <(ls "$bench"/card/Normal/*M.MOV | LC_ALL=C sort -t- -k4,4)
mapfile -t subs < <(ls "$bench"/card/Normal/*S.MOV | LC_ALL=C sort -t- -k4,4)
[ ${#mains[@]} -eq 2 ] || { echo "the card in $bench is incomplete; remove it" >&2; exit 2; }
printf "file '%s'\n" "${mains[@]}" > "$bench/mains.txt"
printf "file '%s'\n" "${subs[@]}" > "$bench/subs.txt"
font=$(fc-match -f '%{file}' "Noto Sans CJK JP:bold")
# 2024-05-18 09:12:30 +09:00, the first recording's start, in seconds since 1970.
start=$(date -d "2024-05-18 09:12:30" +%s)

# Runs a command; prints "WALL CPU" in seconds.
timed() {
  /usr/bin/time -o "$bench/time.txt" -f "%e %U %S" "$@" > /dev/null 2> "$bench/last.err" || {
    cat "$bench/last.err" >&2; return 1; }
  awk '{ printf "%s %.2f\n", $1, $2 + $3 }' "$bench/time.txt"
}

run_quorva() {  # OUT OVERLAY
  rm -rf "$1" "$1".report.*
  timed "$cli" export "$1" "${mains[@]}" --from 1 --to 61 --corner br --overlay "$2" \
    --crf 20 --preset veryfast
}

run_ffmpeg() {  # OUT
  timed ffmpeg -nostdin -v error -y -ss 1 -t 60 -f concat -safe 0 -i "$bench/mains.txt" \
    -ss 1 -t 60 -f concat -safe 0 -i "$bench/subs.txt" \
    -filter_complex "[1:v]scale=480:270[s];[0:v][s]overlay=W-w-30:H-h-30,drawtext=fontfile=$font:fontsize=36:fontcolor=white:box=1:boxcolor=black@0.55:boxborderw=8:x=30:y=h-110:text='%{pts\\:gmtime\\:$((start + 1 + 9 * 3600))\\:%Y/%m/%d %H\\\\\\:%M\\\\\\:%S} +09\\\\\\:00'" \
    -map 0:a -frames:v 1800 -c:v libx264 -crf 20 -preset veryfast -c:a aac -b:a 128k -movflags +faststart "$1"
}

frames_of() {
  ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets \
    -of csv=p=0 "$1"
}

best() { sort -n | head -1; }
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
q_walls=() ; f_walls=() ; t_walls=()
for r in $(seq "$rounds"); do
  read -r w c < <(run_quorva "$bench/quorva.mp4" time,speed,g,position)
  echo "round $r  quorva (full overlay)   wall ${w} s  cpu ${c} s"; q_walls+=("$w $c")
  read -r w c < <(run_ffmpeg "$bench/ffmpeg.mp4")
  echo "round $r  ffmpeg                  wall ${w} s  cpu ${c} s"; f_walls+=("$w $c")
  read -r w c < <(run_quorva "$bench/quorva-time.mp4" time)
  echo "round $r  quorva (time only)      wall ${w} s  cpu ${c} s"; t_walls+=("$w $c")
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
for f in quorva ffmpeg quorva-time; do
  n=$(frames_of "$bench/$f.mp4")
  [ "$n" = 1800 ] || { echo "$f.mp4 has $n frames, not 1800" >&2; exit 1; }
done

q=$(printf '%s\n' "${q_walls[@]}" | best)
f=$(printf '%s\n' "${f_walls[@]}" | best)
t=$(printf '%s\n' "${t_walls[@]}" | best)
# The ratio of each round (the two sides ran back to back), and their median.
ratios() {  # which side: q or t
  local i
  for i in "${!f_walls[@]}"; do
    local fw qw
    fw=${f_walls[$i]%% *}
    if [ "$1" = q ]; then qw=${q_walls[$i]%% *}; else qw=${t_walls[$i]%% *}; fi
    awk -v a="$fw" -v b="$qw" 'BEGIN { printf "%.2f\n", a / b }'
  done | sort -n | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
                         printf "%.2f", m }'
}
rq=$(ratios q)
rt=$(ratios t)
awk -v q="$q" -v f="$f" -v t="$t" -v rq="$rq" -v rt="$rt" -v rounds="$rounds" 'BEGIN {
  split(q, Q, " "); split(f, F, " "); split(t, T, " ");
  printf "\nbest of %s rounds, 60 s of video (1800 frames):\n", rounds;
  printf "  quorva, full overlay   %6.2f s wall (%5.2f x real time, %6.1f fps)  %6.2f s cpu\n", Q[1], 60 / Q[1], 1800 / Q[1], Q[2];
  printf "  quorva, time only      %6.2f s wall (%5.2f x real time, %6.1f fps)  %6.2f s cpu\n", T[1], 60 / T[1], 1800 / T[1], T[2];
  printf "  ffmpeg program         %6.2f s wall (%5.2f x real time, %6.1f fps)  %6.2f s cpu\n", F[1], 60 / F[1], 1800 / F[1], F[2];
  printf "  ffmpeg / quorva wall, best runs: %.2f (full overlay), %.2f (time only); goal at least 1.30\n", F[1] / Q[1], F[1] / T[1];
  printf "  ffmpeg / quorva wall, median of the rounds: %s (full overlay), %s (time only)\n", rq, rt;
  printf "  ffmpeg / quorva cpu, best runs:  %.2f (full overlay), %.2f (time only)\n", F[2] / Q[2], F[2] / T[2];
  printf "  real time: %s (goal: 60 s of video in at most 60 s)\n", Q[1] <= 60 ? "yes" : "no";
}'
