#!/usr/bin/env bash
# Builds the benchmarks and prints, for each hot path, its speed against its peer library: the median
# over ROUNDS rounds (default 5) of peer time / our time, each round running ours and the peer one
# after the other in the same binary. Single-thread cases are pinned to one core (CORE, default 2), the
# eight-thread intern cases to eight cores starting there. Above 1.00x ours is faster.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${ROUNDS:-5}
core=${CORE:-2}
threads="$core-$((core + 7))"
cmake --preset release >/dev/null
cmake --build --preset release -j 6 --target tessel_convert_bench tessel_foundation_bench tessel_pool_bench >/dev/null
bench=build/release/bench
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for round in $(seq "$rounds"); do
  taskset -c "$core" "$bench/convert/tessel_convert_bench" --benchmark_min_time=0.2 \
    --benchmark_filter='Typed(Int|Double|Float|ListOf16Ints)$|UntypedListOf16Ints|Peer|MemberSet' \
    --benchmark_format=json >"$out/convert-$round.json" 2>/dev/null
  taskset -c "$core" "$bench/foundation/tessel_foundation_bench" --benchmark_min_time=0.2 \
    --benchmark_filter='shape:(0|90)$' --benchmark_format=json >"$out/varint-$round.json" 2>/dev/null
  taskset -c "$core" "$bench/pool/tessel_pool_bench" --benchmark_min_time=0.2 \
    --benchmark_filter='Hold' --benchmark_format=json >"$out/queue-$round.json" 2>/dev/null
  taskset -c "$threads" "$bench/pool/tessel_pool_bench" --benchmark_min_time=0.2 \
    --benchmark_filter='Intern(AllHits|NinetyPercentHits)' --benchmark_format=json >"$out/intern-$round.json" 2>/dev/null
done
python3 - "$out" "$rounds" <<'PY'
import json, re, statistics, sys
out, rounds = sys.argv[1], int(sys.argv[2])
# (label, file, ours, peer, goal): the ratio is peer time / our time.
rows = [
    ("To<int>, 1M mixed texts", "convert", "TypedInt", "PeerIntFromChars", "std::from_chars", 0.9),
    ("To<double>, 17 digits", "convert", "TypedDouble", "PeerDoubleFastFloat", "fast_float", 0.9),
    ("To<float>", "convert", "TypedFloat", "PeerFloatFastFloat", "fast_float", 0.9),
    ("list of 16 ints, typed", "convert", "TypedListOf16Ints", "PeerListSplitLoop", "from_chars split loop", 0.8),
    ("list of 16 ints, untyped", "convert", "UntypedListOf16Ints", "PeerListSplitLoop", "from_chars split loop", 0.4),
    ("member set from text, int", "convert", "MemberSetIntFromText", "PeerMemberIntByHand", "from_chars into the field", 0.8),
    ("member set from text, double", "convert", "MemberSetDoubleFromText", "PeerMemberDoubleByHand", "from_chars into the field", 0.8),
    ("varint32 decode, mixed 1-5 bytes", "varint", "ReadVarints/shape:0", "ProtobufReadVarints/shape:0", "protobuf CodedInputStream", 1.2),
    ("varint32 decode, 90% one byte", "varint", "ReadVarints/shape:90", "ProtobufReadVarints/shape:90", "protobuf CodedInputStream", 1.2),
    ("varint32 decode, mixed 1-5 bytes", "varint", "ReadVarints/shape:0", "ScalarLoopReadVarints/shape:0", "plain scalar loop", 0.9),
    ("varint32 decode, 90% one byte", "varint", "ReadVarints/shape:90", "ScalarLoopReadVarints/shape:90", "plain scalar loop", 0.9),
    ("varint32 encode, mixed 1-5 bytes", "varint", "WriteVarints/shape:0", "ProtobufWriteVarints/shape:0", "protobuf CodedOutputStream", 1.0),
    ("varint32 encode, 90% one byte", "varint", "WriteVarints/shape:90", "ProtobufWriteVarints/shape:90", "protobuf CodedOutputStream", 1.0),
    ("intern, all hits, 8 threads", "intern", "InternAllHits/threads:8", "TbbInternAllHits/threads:8", "TBB concurrent_unordered_set", 1.0),
    ("intern, 90% hits, 8 threads", "intern", "InternNinetyPercentHits/threads:8", "TbbInternNinetyPercentHits/threads:8", "TBB concurrent_unordered_set", 1.0),
    ("intern, all hits, 8 / 1 thread", "intern", "InternAllHits/threads:8", "InternAllHits/threads:1", "the pool's own 1-thread rate", 4.0),
    ("intern, 90% hits, 8 / 1 thread", "intern", "InternNinetyPercentHits/threads:8", "InternNinetyPercentHits/threads:1", "the pool's own 1-thread rate", 4.0),
    # For scale on the machine at hand: how TBB itself scales from one thread to eight (no goal).
    ("intern, all hits, TBB 8 / 1 thread", "intern", "TbbInternAllHits/threads:8", "TbbInternAllHits/threads:1", "TBB's own 1-thread rate", 0.0),
    ("intern, 90% hits, TBB 8 / 1 thread", "intern", "TbbInternNinetyPercentHits/threads:8", "TbbInternNinetyPercentHits/threads:1", "TBB's own 1-thread rate", 0.0),
    ("priority queue, 1k held, int", "queue", "HoldQueue/1000", "StdHoldQueue/1000", "std::priority_queue", 0.95),
    ("priority queue, 100k held, int", "queue", "HoldQueue/100000", "StdHoldQueue/100000", "std::priority_queue", 0.95),
]
def times(kind, round):
    data = json.load(open(f"{out}/{kind}-{round}.json"))
    result = {}
    for b in data["benchmarks"]:
        name = re.sub(r"/(real_time|iterations:\d+|min_time:[\d.]+)", "", b["name"])
        # Thread cases compare rates: items per second over all threads.
        result[name] = 1.0 / b["items_per_second"] if "items_per_second" in b else b["real_time"]
    return result
runs = {kind: [times(kind, r) for r in range(1, rounds + 1)] for kind in {row[1] for row in rows}}
print(f"{'hot path':34} {'peer':30} {'ratio':>7} {'goal':>6}  rounds")
for label, kind, ours, peer, peerName, goal in rows:
    ratios = [r[peer] / r[ours] for r in runs[kind] if ours in r and peer in r]
    if not ratios:
        print(f"{label:34} {peerName:30} {'-':>7}")
        continue
    median = statistics.median(ratios)
    mark = "" if median >= goal else "  below goal"
    print(f"{label:34} {peerName:30} {median:6.2f}x {goal:5.2f}x  " + " ".join(f"{x:.2f}" for x in ratios) + mark)
PY
