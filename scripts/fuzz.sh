#!/usr/bin/env bash
# Builds the whole tree with clang (ASan + UBSan, libFuzzer coverage, warnings as errors) in
# build-asan (the sanitizer build scripts/test.sh has just made, so nothing is built again), then runs every fuzz target of tests/fuzz for a bounded time. Fails on any build
# error, crash, leak, hang (an input slower than 10 s) or memory blow-up.
#   AEROTRACK_FUZZ_SECONDS  time per target (default 45)
#   AEROTRACK_FUZZ_BUDGET   seconds all the runs may take together (default 180): with more targets
#                           than cores they run in rounds, and each gets less time when the rounds
#                           would not fit (two cores, six targets: three rounds of 45 s)
#   AEROTRACK_FUZZ_JOBS     targets run at once (default: the number of cores)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$root/build-asan"
seconds="${AEROTRACK_FUZZ_SECONDS:-45}"
budget="${AEROTRACK_FUZZ_BUDGET:-180}"
jobs="${AEROTRACK_FUZZ_JOBS:-$(nproc)}"
"$root/scripts/build.sh" "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DAEROTRACK_SANITIZE=ON -DAEROTRACK_FUZZ=ON

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
work="$dir/fuzz-runs"
rm -rf "$work"
mkdir -p "$work"
# Seeds named @data/... come from a short headless game run: a real store and spool.
"$dir/aerotrack" --headless --data-dir "$work/data" --seconds 2 >/dev/null

prepare() {  # prepare NAME: its seed folder from the paths listed in fuzz_NAME.seeds
  local name="$1" seeds="$work/$1/seeds" path src n=0
  mkdir -p "$seeds" "$dir/fuzz-corpus/$name"
  while IFS= read -r path; do
    [ -z "$path" ] && continue
    case "$path" in @data/*) src="$work/data/${path#@data/}" ;; *) src="$root/$path" ;; esac
    while IFS= read -r -d '' f; do
      n=$((n + 1))
      cp "$f" "$seeds/$n-$(basename "$f")"
    done < <(find "$src" -type f -print0)
  done < "$dir/tests/fuzz/fuzz_$name.seeds"
}

run() {  # run NAME: fuzz it; new inputs stay in build-asan/fuzz-corpus for the next run
  local name="$1"
  if "$dir/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$work/$name/" "$dir/fuzz-corpus/$name" "$work/$name/seeds" \
      > "$work/$name.log" 2>&1; then
    echo "fuzz_$name: ok ($(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name.log" | grep -o '[0-9]*$') runs)"
  else
    echo "fuzz_$name: FAILED (log: $work/$name.log)"
    tail -n 60 "$work/$name.log"
    return 1
  fi
}
export -f run
export dir work seconds

names=()
for seeds in "$dir"/tests/fuzz/fuzz_*.seeds; do
  name="$(basename "$seeds" .seeds)"
  name="${name#fuzz_}"
  prepare "$name"
  names+=("$name")
done
if [ ${#names[@]} -eq 0 ]; then
  echo "fuzz: no fuzz targets were built (does clang have libFuzzer?)"
  exit 1
fi
rounds=$(( (${#names[@]} + jobs - 1) / jobs ))
if [ -z "${AEROTRACK_FUZZ_SECONDS:-}" ] && [ $((seconds * rounds)) -gt "$budget" ]; then
  seconds=$((budget / rounds))
  [ "$seconds" -lt 5 ] && seconds=5
fi
echo "fuzz: ${#names[@]} targets, $jobs at once, $seconds s each"
failed=0
printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} bash -c 'run "$1"' _ {} || failed=1
total=${#names[@]}
bad=$(grep -L "Done [0-9]* runs" "$work"/*.log | wc -l)
echo "fuzz: $((total - bad)) passed, $bad failed"
exit $failed
