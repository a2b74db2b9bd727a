#!/usr/bin/env bash
# Builds the fuzz targets (every fuzz/*_fuzz.cpp) with clang into build-fuzz/
# (or $KAZERUNE_FUZZ_BUILD_DIR) and runs each in turn for the given number of
# seconds (default 60). Each starts from its corpus in the build folder, seeded
# with every file under tests/data, and uses the dictionary fuzz/pages.dict.
# Prints libFuzzer's final statistics of every target and the total number of
# inputs; fails when any target finds a crash, a leak, a time-out or a broken
# property (the input is kept under build-fuzz/crashes/).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
build="${KAZERUNE_FUZZ_BUILD_DIR:-$root/build-fuzz}"

"$root/scripts/setup-deps.sh"
cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j 2

export TMPDIR="$build/tmp"
mkdir -p "$TMPDIR" "$build/crashes" "$build/logs"
total=0
failed=()
for source in "$root"/fuzz/*_fuzz.cpp; do
  name="$(basename "$source" .cpp)"
  binary="$build/$name"
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  find "$root/tests/data" -type f ! -name '.gitattributes' -exec cp -f {} "$corpus/" \;
  log="$build/logs/$name.log"
  echo "== $name ($seconds s)"
  status=0
  "$binary" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 -dict="$root/fuzz/pages.dict" \
    -artifact_prefix="$build/crashes/$name-" "$corpus" >"$log" 2>&1 || status=$?
  grep -E '^stat::' "$log" || true
  runs="$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+).*/\1/p' "$log")"
  total=$((total + ${runs:-0}))
  if [ "$status" -ne 0 ]; then
    echo "$name FAILED (exit $status); the end of $log:"
    tail -n 40 "$log"
    failed+=("$name")
  fi
done

echo "== total: $total inputs"
if [ ${#failed[@]} -gt 0 ]; then
  echo "findings in: ${failed[*]}"
  exit 1
fi
