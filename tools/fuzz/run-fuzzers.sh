#!/usr/bin/env bash
# Runs every fuzz target (or those named) for the same time each, one after the other, each
# from its seed corpus in tests/fuzz/seeds/ and the corpus earlier runs grew, and prints for
# every target how many inputs it ran, how many a second, and how many findings it saved.
#
#   tools/fuzz/run-fuzzers.sh [SECONDS] [TARGET...]      # default: 600 seconds each
#
# Needs the sanitizer build (cmake --preset asan && cmake --build --preset asan). The grown
# corpora stay in build/asan/fuzz-corpus/<target>/; each run's logs and findings go to
# build/asan/fuzz-runs/<date>/. Exits 1 when a target found something.
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=${1:-600}
[ $# -gt 0 ] && shift
build=build/asan
if [ $# -gt 0 ]; then
    targets=("$@")
else
    mapfile -t targets < <(find "$build/tests/fuzz" -type f -executable -name 'fuzz_*' \
        -printf '%f\n' | sort)
fi
if [ "${#targets[@]}" -eq 0 ]; then
    echo "No fuzz targets under $build/tests/fuzz: build the sanitizer preset first." >&2
    exit 2
fi

runs_dir=$build/fuzz-runs/$(date +%Y%m%d-%H%M%S)
mkdir -p "$runs_dir"
runtime_dir=$(mktemp -d)
trap 'rm -rf "$runtime_dir"' EXIT
chmod 700 "$runtime_dir"
export XDG_RUNTIME_DIR=$runtime_dir QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8

printf '%-22s %12s %10s %9s %9s\n' target runs exec/s findings seconds
status=0
for name in "${targets[@]}"; do
    binary=$(find "$build/tests/fuzz" -type f -executable -name "$name" | head -n 1)
    if [ -z "$binary" ]; then
        echo "$name: no such fuzz target" >&2
        status=2
        continue
    fi
    corpus=$build/fuzz-corpus/$name
    findings=$runs_dir/$name
    log=$runs_dir/$name.log
    mkdir -p "$corpus" "$findings"
    started=$(date +%s)
    # A finding ends the target's run; the log and the input that caused it are kept.
    "$binary" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$findings/" \
        "$corpus" "tests/fuzz/seeds/$name" >"$log" 2>&1 || true
    elapsed=$(($(date +%s) - started))
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    found=$(find "$findings" -type f | wc -l)
    [ "$found" -gt 0 ] && status=1
    printf '%-22s %12s %10s %9s %9s\n' "$name" "${runs:-?}" "${rate:-?}" "$found" "$elapsed"
done
echo "Logs and findings: $runs_dir"
exit "$status"
