#!/usr/bin/env bash
# Times the capture path on one hour of audio (two 48 kHz stereo sources mixed,
# resampled to 16 kHz mono, tapped as PCM, AAC-encoded and written as chunk
# files) against ffmpeg encoding the same 16 kHz mono samples with the same
# encoder settings. The commands alternate, one run each per round; the ratio
# is taken per round, by wall time and by CPU time (user + system).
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
MIXONLY="$BIN --seconds $SECONDS_OF_AUDIO --write-mix /dev/null"

# hyperfine runs each command's runs back to back; on a shared machine the load
# drifts, so the commands are alternated over several rounds of one run each.
for round in $(seq "$ROUNDS"); do
  hyperfine --runs 1 --export-json "$DATA/round$round.json" \
    -n ours "$OURS" -n ffmpeg "$FFMPEG" -n mix-only "$MIXONLY" >/dev/null
done
python3 - "$DATA" "$ROUNDS" "$SECONDS_OF_AUDIO" <<'PY'
import json, statistics, sys
data, rounds, audio = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
wall, cpu = {}, {}
for r in range(1, rounds + 1):
    for x in json.load(open(f"{data}/round{r}.json"))["results"]:
        wall.setdefault(x["command"], []).append(x["mean"])
        cpu.setdefault(x["command"], []).append(x["user"] + x["system"])
med = statistics.median
for name in wall:
    print(f"{name:9s} wall " + " ".join(f"{v:7.2f}" for v in wall[name]) + f"  median {med(wall[name]):7.2f} s"
          f"   cpu " + " ".join(f"{v:7.2f}" for v in cpu[name]) + f"  median {med(cpu[name]):7.2f} s")
for kind, t in (("wall", wall), ("cpu", cpu)):
    ratios = [o / f for o, f in zip(t["ours"], t["ffmpeg"])]
    print(f"ratio ours/ffmpeg ({kind} time) per round: " + "  ".join(f"{r:.3f}" for r in ratios)
          + f"   median {med(ratios):.3f}")
print(f"CPU share while recording: {100 * med(cpu['ours']) / audio:.2f} % of one core "
      f"({audio / med(wall['ours']):.0f}x real time); of it mixing and resampling "
      f"(mix-only, no encoder): {100 * med(cpu['mix-only']) / audio:.3f} %")
PY
# Same samples, same encoder settings: the chunk files joined are ffmpeg's ADTS file byte for byte.
if cat "$DATA"/ours/*.aac | cmp -s - "$DATA/ffmpeg.aac"; then
  echo "the chunk files joined are identical to ffmpeg's output"
else
  echo "the chunk files differ from ffmpeg's output"
fi
/usr/bin/time -v $OURS 2>&1 | grep -E "Maximum resident" | sed 's/^\s*/ours: /'
