#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each of them.
#
#   bash scripts/fuzz.sh [SECONDS]          every target for SECONDS (default 300),
#                                           one after another, learning into a corpus
#                                           kept outside the repository
#   bash scripts/fuzz.sh --short [SECONDS]  the test command's run: every target for
#                                           SECONDS (default 20) from the seeds alone,
#                                           as many at once as there are cores
#   bash scripts/fuzz.sh --report           the summary of the last long run again
#
# FUZZ_TARGETS="serial remote" runs only those; FUZZ_JOBS=N runs N at once.
# The corpus cache is ${XDG_CACHE_HOME:-~/.cache}/programmer-korvan/fuzz/<target>.
# An input that crashes a target or breaks one of its checks is left in
# build-fuzz/artifacts/; see fuzz/regressions/README.md for what to do with it.
# Prints, per target: executions, executions per second, the edges libFuzzer
# saw, the corpus size and, for long runs, the lines covered in the sources
# the target is there for (focus_of below), measured with llvm-cov.
set -euo pipefail
cd "$(dirname "$0")/.."

short=0
report=0
if [ "${1:-}" = "--short" ]; then
  short=1
  shift
elif [ "${1:-}" = "--report" ]; then
  report=1
  shift
fi
seconds=${1:-$([ $short = 1 ] && echo 20 || echo 300)}
case "$seconds" in ''|*[!0-9]*) echo "fuzz.sh: SECONDS must be a number" >&2; exit 2 ;; esac
targets=${FUZZ_TARGETS:-serial remote project sidefiles texts cli}
jobs=${FUZZ_JOBS:-$([ $short = 1 ] && nproc || echo 1)}

bash scripts/deps.sh --fuzz
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER=clang++ -DKORVAN_FUZZ=ON > /dev/null
cmake --build build-fuzz -j "$(nproc)"
built=$SECONDS

artifacts=build-fuzz/artifacts
logs=build-fuzz/logs
mkdir -p "$artifacts" "$logs"
rm -f "$logs/failed"
if [ $short = 1 ]; then
  corpus_root=$(mktemp -d)
  trap 'rm -rf "$corpus_root"' EXIT
else
  corpus_root=${XDG_CACHE_HOME:-$HOME/.cache}/programmer-korvan/fuzz
fi

# The sources each target is there for: its coverage is reported over these.
focus_of() {
  case $1 in
    serial) echo 'src/link/(ModuleLink|AnswerMarkers|Frames)|src/image/(WriteJobs|PageWrites)' ;;
    remote) echo 'src/remote/(RemoteAccess|RemoteMessages)|src/link/Frames' ;;
    project) echo 'src/image/(Decoder|Encoder|FullEncoders|PageWrites|WriteJobs|WriteChecks|ProjectFile|ZoneRecord|EventRoutes|SystemEvents|DottedAddress|DeviceTime)' ;;
    sidefiles) echo 'src/image/(SideFiles|ProjectFile)' ;;
    texts) echo 'src/eventlog/|src/remote/RemoteMessages|src/image/(Text|DeviceStatus)' ;;
    cli) echo 'src/cli/Commands|src/catalogue/' ;;
  esac
}
# Inputs as large as a target can use: two project files, four side files.
max_len_of() {
  case $1 in
    project) echo 8192 ;;
    sidefiles|cli) echo 17000 ;;
    *) echo 4096 ;;
  esac
}

run_target() {
  local t=$1 corpus="$corpus_root/$1"
  mkdir -p "$corpus"
  # New inputs go to the first folder; the seeds and the regressions are read.
  # A target without regressions has no folder for them (git keeps no empty
  # folders), and libFuzzer stops at a folder that is not there.
  local seeds=("fuzz/corpus/$t")
  [ -d "fuzz/regressions/$t" ] && seeds+=("fuzz/regressions/$t")
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  "build-fuzz/bin/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len="$(max_len_of "$t")" -dict=fuzz/korvan.dict -close_fd_mask=3 -print_final_stats=1 -print_coverage=1 \
      -artifact_prefix="$artifacts/$t-" \
      "$corpus" "${seeds[@]}" > "$logs/$t.log" 2>&1
}
export -f run_target max_len_of
export seconds corpus_root artifacts logs

status=0
if [ $report = 0 ]; then
  echo "Fuzzing for ${seconds} s each: $targets"
  printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'run_target {} || echo "{}" >> "$logs/failed"' || true
  echo "Built in $built s, fuzzed in $((SECONDS - built)) s ($jobs at a time)."
fi

# Line coverage (long runs): the corpus replayed through programs built with
# clang's source coverage, counted over the sources each target is there for.
lines_covered() {
  local t=$1 prof=build-fuzz-cov/profiles
  [ -x "build-fuzz-cov/bin/replay_$t" ] || return 0
  mkdir -p "$prof"
  rm -f "$prof/$t".*
  LLVM_PROFILE_FILE="$prof/$t.profraw" "build-fuzz-cov/bin/replay_$t" \
      "$corpus_root/$t" "fuzz/corpus/$t" "fuzz/regressions/$t" > /dev/null 2>&1 || true
  llvm-profdata-14 merge -sparse "$prof/$t.profraw" -o "$prof/$t.profdata" 2>/dev/null || return 0
  llvm-cov-14 report "build-fuzz-cov/bin/replay_$t" -instr-profile="$prof/$t.profdata" 2>/dev/null |
    awk -v focus="$(focus_of "$t")" '$1 ~ focus && NF >= 10 { lines += $8; missed += $9 }
         END { if (lines) printf "%d/%d (%.1f%%)", lines - missed, lines, 100 * (lines - missed) / lines }'
}
if [ $short = 0 ]; then
  cmake -S . -B build-fuzz-cov -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_COMPILER=clang++ -DKORVAN_FUZZ_COVERAGE=ON > /dev/null
  cmake --build build-fuzz-cov -j "$(nproc)" > /dev/null
fi

printf '\n%-10s %12s %8s %12s %8s %24s\n' target executions "exec/s" "edges (cov)" corpus "focus lines covered"
for t in $targets; do
  log="$logs/$t.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$( (grep -o 'cov: [0-9]*' "$log" || true) | tail -1 | cut -d' ' -f2)
  corp=$( (grep -o 'corp: [0-9]*' "$log" || true) | tail -1 | cut -d' ' -f2)
  lines=-
  [ $short = 0 ] && lines=$(lines_covered "$t")
  printf '%-10s %12s %8s %12s %8s %24s\n' "$t" "${runs:-?}" "${speed:-?}" "${cov:-?}" "${corp:-?}" "${lines:-?}"
done
# All targets together, per source file of the program (long runs).
if [ $short = 0 ]; then
  profiles=(build-fuzz-cov/profiles/*.profraw)
  if [ -e "${profiles[0]}" ] && llvm-profdata-14 merge -sparse "${profiles[@]}" \
       -o build-fuzz-cov/profiles/all.profdata 2>/dev/null; then
    objects=()
    for t in $targets; do objects+=(-object "build-fuzz-cov/bin/replay_$t"); done
    echo
    echo "Lines covered by all targets together:"
    llvm-cov-14 report "${objects[@]:1}" -instr-profile=build-fuzz-cov/profiles/all.profdata 2>/dev/null |
      awk '$1 ~ /(^|\/)src\// && $1 !~ /_autogen\// && NF >= 10 { f = $1; sub(/^.*src\//, "src/", f)
                                            printf "  %-34s %5d/%-5d %s\n", f, $8 - $9, $8, $10 }'
  fi
fi

if [ -s "$logs/failed" ]; then
  status=1
  for t in $(cat "$logs/failed"); do
    echo
    echo "fuzz_$t FAILED; its log: $logs/$t.log"
    grep -E "invariant broken|ERROR: (AddressSanitizer|libFuzzer|LeakSanitizer)|runtime error|SUMMARY|Test unit written" "$logs/$t.log" | head -8
  done
  rm -f "$logs/failed"
fi
exit $status
