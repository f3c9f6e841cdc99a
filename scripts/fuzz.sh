#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one, all at once, for a bounded time over its
# seeds. FUZZ_SECONDS sets the time per target (default 60). A crash, a leak, a hang or an allocation
# beyond the limit fails the run; the input that did it is left in build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
bash scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target tessel_fuzzers
out=build/fuzz
mkdir -p "$out/findings" "$out/corpus"
pids=()
names=()
for bin in "$out"/fuzzers/*; do
  [ -x "$bin" ] && [ -f "$bin" ] || continue
  name=$(basename "$bin")
  mkdir -p "$out/corpus/$name"
  seeds=$(cat "$bin.seeds")
  [ -d "$seeds" ] || seeds=
  "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=256 \
    -artifact_prefix="$out/findings/$name-" -print_final_stats=1 \
    "$out/corpus/$name" $seeds >"$out/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
done
status=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz ${names[$i]}: ok ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$out/${names[$i]}.log" | grep -o '[0-9]*$') runs)"
  else
    echo "fuzz ${names[$i]}: FAILED, see $out/${names[$i]}.log" >&2
    tail -n 40 "$out/${names[$i]}.log" >&2
    status=1
  fi
done
[ ${#pids[@]} -gt 0 ] || echo "fuzz: no targets"
exit $status
