#!/usr/bin/env bash
# Runs every fuzz target of a MEDIA_FUZZ build for a while, each from its corpus in fuzz/corpus.
# New inputs go to BUILD/corpus/<target>, crashes to fuzz/artifacts/<target>/. Prints one line
# per target with its executions; fails when any target found a crash.
# usage: fuzz/run_fuzzers.sh BUILD_DIR SECONDS_PER_TARGET
set -uo pipefail
build=$(realpath "$1")
seconds=$2
source_dir=$(realpath "$(dirname "$0")")
failed=()
printf '%-18s %12s  %s\n' target executions result
for program in "$build"/fuzz/fuzz_*; do
  target=${program##*/fuzz_}
  work="$build/corpus/$target"
  artifacts="$source_dir/artifacts/$target"
  mkdir -p "$work" "$artifacts"
  # Absolute paths: some targets work in a directory of their own.
  "$program" "$work" "$source_dir/corpus/$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$artifacts/" >"$build/$target.log" 2>&1
  status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/$target.log")
  if [ $status -eq 0 ]; then
    result=ok
  else
    result="crash (see $build/$target.log)"
    failed+=("$target")
  fi
  printf '%-18s %12s  %s\n' "$target" "${runs:-?}" "$result"
done
[ ${#failed[@]} -eq 0 ] || { echo "fuzz targets that crashed: ${failed[*]}"; exit 1; }
