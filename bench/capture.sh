#!/usr/bin/env bash
# Times the capture path on one hour of audio (two 48 kHz stereo sources mixed,
# resampled to 16 kHz mono, tapped as PCM, AAC-encoded and written as chunk
# files) against ffmpeg encoding the same 16 kHz mono samples with the same
# encoder settings, in one hyperfine run with the two commands alternating.
# Usage: bench/capture.sh [build dir] [seconds of audio, default 3600] [rounds, default 3]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
SECONDS_OF_AUDIO="${2:-3600}"
ROUNDS="${3:-3}"
cmake --build "$BUILD" --target bench_capture >/dev/null
BIN="$BUILD/bench/bench_capture"
DATA="$(mktemp -d /tmp/ostrel-bench.XXXXXX)"
trap 'rm -rf "$DATA"' EXIT

# The mix that our pipeline encodes, as raw f32le for ffmpeg.
"$BIN" --seconds "$SECONDS_OF_AUDIO" --write-mix "$DATA/mix.f32"
FFMPEG="ffmpeg -v error -y -f f32le -ar 16000 -ac 1 -i - -c:a aac -b:a 64k $DATA/ffmpeg.aac < $DATA/mix.f32"
OURS="$BIN --seconds $SECONDS_OF_AUDIO --out $DATA/ours"
ENCODE="$BIN --encode $DATA/mix.f32 --out $DATA/encode"

# hyperfine runs each command's runs back to back; on a shared machine the load
# drifts, so the commands are alternated over several rounds of one run each.
for round in $(seq "$ROUNDS"); do
  hyperfine --runs 1 --export-json "$DATA/round$round.json" \
    -n ours "$OURS" -n ffmpeg "$FFMPEG" -n encode-only "$ENCODE" >/dev/null
done
python3 - "$DATA" "$ROUNDS" "$SECONDS_OF_AUDIO" <<'PY'
import json, statistics, sys
data, rounds, audio = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
times = {}
for r in range(1, rounds + 1):
    for x in json.load(open(f"{data}/round{r}.json"))["results"]:
        times.setdefault(x["command"], []).append(x["mean"])
for name, t in times.items():
    print(f"{name:12s} " + "  ".join(f"{v:6.2f} s" for v in t) + f"   median {statistics.median(t):.2f} s")
ratios = [o / f for o, f in zip(times["ours"], times["ffmpeg"])]
print("ratio ours/ffmpeg per round: " + "  ".join(f"{r:.3f}" for r in ratios)
      + f"   median {statistics.median(ratios):.3f}")
ours = statistics.median(times["ours"])
print(f"CPU share while recording: {100 * ours / audio:.2f} % of one core "
      f"({audio / ours:.0f}x real time); mixing and resampling: "
      f"{100 * (ours - statistics.median(times['encode-only'])) / audio:.3f} %")
PY
# Same samples, same encoder settings: the chunk files joined are ffmpeg's ADTS file byte for byte.
if cat "$DATA"/ours/*.aac | cmp -s - "$DATA/ffmpeg.aac"; then
  echo "the chunk files joined are identical to ffmpeg's output"
else
  echo "the chunk files differ from ffmpeg's output"
fi
/usr/bin/time -v $OURS 2>&1 | grep -E "Maximum resident" | sed 's/^\s*/ours: /'
