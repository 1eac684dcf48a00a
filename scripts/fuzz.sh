#!/usr/bin/env bash
# A bounded run of every fuzz target (fuzz/), built with the sanitizers in build-asan/.
#   scripts/fuzz.sh [SECONDS]      each target runs SECONDS (default 60) from the same seed
# SUITE_FUZZ_SKIP="gpx rt3"  targets left out (names without "fuzz_")
# SUITE_FUZZ_SEED=N          the fuzzer's random seed (default 1), so that a failure repeats
# SUITE_FUZZ_JOBS=N          targets run side by side (default: the number of cores)
# SUITE_FUZZ_RUNS=N          each target runs N inputs instead of SECONDS (a long campaign)
# SUITE_FUZZ_OUT=DIR         where runs, corpora and findings go (default <build>/fuzz-run)
# Each run starts from the seeds alone (fuzz/seeds and the tests' data, and the shared RTZ
# samples beside the checkout where there are any), so a run repeats.
# A failing target keeps its input under <build>/fuzz-artifacts/<target>/ and the script
# prints the command that replays it.
set -euo pipefail
source "$(dirname "$0")/sanitizer-env.sh"
seconds=${1:-60}
seed=${SUITE_FUZZ_SEED:-1}
jobs=${SUITE_FUZZ_JOBS:-$(nproc)}
skip=" ${SUITE_FUZZ_SKIP:-} "

declare -A seeds=(
  [ship]="tests/data/keelmark/*.xml tests/data/keelmark_shipdb/*.xml"
  [survey]="tests/data/keelmark/*.kmf"
  [route_plan]="tests/data/wayloft/*.wlf tests/data/report_cli/*.wlf"
  [library]="tests/data/report_cli/library.xml"
  [gpx]="tests/data/wayloft/*.gpx"
  [rt3]="tests/data/wayloft/*.rt3"
  [securing]="tests/data/cinchwell/*.cwf"
  [template]="templates/*/*.fr3 tests/data/report/*.fr3"
  [xml_pieces]="tests/data/wayloft/*.wlf tests/data/wayloft/*.gpx tests/data/report_cli/library.xml"
  [rtz]="tests/data/wayloft/*.rtz ../shared/data/rtz/*.rtz"
  [template_deep]=""
  [exports]=""
)
targets=(ship survey route_plan library gpx rt3 securing template xml_pieces rtz template_deep exports)

run=()
for t in "${targets[@]}"; do
  if [[ "$skip" == *" $t "* ]]; then
    echo "fuzz_$t: skipped (SUITE_FUZZ_SKIP)"
  else
    run+=("$t")
  fi
done
[ ${#run[@]} -eq 0 ] && exit 0

bash "$root/scripts/setup.sh"
build_sanitized "${run[@]/#/fuzz_}"

out=${SUITE_FUZZ_OUT:-$asan_build/fuzz-run}
if [ -n "${SUITE_FUZZ_RUNS:-}" ]; then
  limit=(-runs="$SUITE_FUZZ_RUNS")
else
  limit=(-max_total_time="$seconds")
fi
mkdir -p "$out"

fuzz_one() {
  set +e
  local t=$1 dir="$out/$1"
  rm -rf "$dir"
  mkdir -p "$dir/seeds" "$dir/corpus" "$dir/artifacts"
  (cd "$root" && for f in ${seeds[$t]} fuzz/seeds/$t/*; do [ -f "$f" ] && cp "$f" "$dir/seeds/"; done) || true
  if [ "$t" = survey ]; then
    # Automatic surveys followed by their ship, which the target then reads from the input too.
    for k in "$root"/tests/data/keelmark/auto_*.kmf; do
      ship=$(sed -n 's:.*<DataBase>\(.*\)</DataBase>.*:\1:p' "$k" | sed 's:.*[/\\]::')
      [ -f "$root/tests/data/keelmark/$ship" ] || continue
      { cat "$k"; printf '\n<!--ship-->\n'; cat "$root/tests/data/keelmark/$ship"; } >"$dir/seeds/with-ship-${k##*/}"
    done
  fi
  local status=0
  "$asan_build/fuzz/fuzz_$t" -seed="$seed" "${limit[@]}" -timeout=20 -rss_limit_mb=2048 \
    -max_len=65536 -dict="$root/fuzz/xml.dict" -artifact_prefix="$dir/artifacts/" -print_final_stats=1 \
    "$dir/corpus" "$dir/seeds" >"$dir/log" 2>&1 || status=$?
  echo "$status" >"$dir/status"
}

for t in "${run[@]}"; do
  fuzz_one "$t" &
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
done
wait

failed=0
for t in "${run[@]}"; do
  dir="$out/$t"
  touch "$dir/log"
  units=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$dir/log" | tail -1)
  if [ "$(cat "$dir/status" 2>/dev/null)" = 0 ]; then
    echo "fuzz_$t: ok, ${units:-?} runs, ${rate:-?}/s"
  else
    failed=1
    echo "fuzz_$t: FAILED after ${units:-?} runs"
    grep -E '^==fuzz==|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|^SUMMARY:' "$dir/log" | head -5 | sed 's/^/  /'
    for a in "$dir"/artifacts/*; do
      [ -f "$a" ] || continue
      echo "  input: $a"
      echo "  replay: $asan_build/fuzz/fuzz_$t $a"
    done
    echo "  log: $dir/log"
  fi
done
exit $failed
