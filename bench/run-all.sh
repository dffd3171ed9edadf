#!/usr/bin/env bash
# Every figure of the window's and korvan's speed in one run: start-up and
# peak memory as ratios of a minimal Qt program, the history list with 2000
# entries, the longest stall of each action an installer waits on, and
# korvan's read and write-all (normal pace and --fast) as ratios of the line
# time, with and without lost answers. Ends with one table of the figures.
#
#   bash bench/run-all.sh [BUILD_DIR] [--runs N]
#
# BUILD_DIR (default build) holds bin/ with the benchmarks; they are built
# with the program. Without a display the window benchmarks run under
# xvfb-run when it is installed, otherwise offscreen. Exit status 0 when
# every target is met.
set -u
build=build
runs=5
while [ $# -gt 0 ]; do
    case "$1" in
    --runs) runs="$2"; shift 2 ;;
    *) build="$1"; shift ;;
    esac
done
bin="$build/bin"
for b in bench_startup bench_minimal_window bench_history bench_stalls bench_pace; do
    if [ ! -x "$bin/$b" ]; then
        echo "missing $bin/$b: build the benchmarks first (cmake --build $build)" >&2
        exit 2
    fi
done

# A real window where it can be had: mapping and painting count in start-up.
window=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    if command -v xvfb-run >/dev/null; then
        window=(xvfb-run -a -s "-screen 0 1280x1024x24")
    else
        export QT_QPA_PLATFORM=offscreen
    fi
fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0
run() {
    local name="$1"
    shift
    echo "== $name" >&2
    "$@" | tee "$out/$name" >&2
    [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
}

run startup "${window[@]}" "$bin/bench_startup" --ratio --runs "$((runs * 2 - 1))" --minimal "$bin/bench_minimal_window"
run history "${window[@]}" "$bin/bench_history" --runs "$runs"
run stalls "${window[@]}" "$bin/bench_stalls" --runs "$runs"
run pace "$bin/bench_pace" --runs 1

echo
echo "| What | Figure | Target |"
echo "|---|---|---|"
sed -nE 's/^start to window exposed: .*: ([0-9.]+x) \(target <= ([0-9.]+x)\)/| Start-up against a minimal Qt program | \1 | <= \2 |/p' "$out/startup"
sed -nE 's/^peak memory at first idle: .*: ([0-9.]+x) \(target <= ([0-9.]+x)\).*/| Peak memory against a minimal Qt program | \1 | <= \2 |/p' "$out/startup"
sed -nE 's/^history with ([0-9]+) entries: on screen ([0-9.]+ ms) \(target < ([0-9]+ ms)\), longest stall ([0-9.]+ ms).*/| History with \1 entries: on screen | \2 | < \3 |\n| History with \1 entries: longest stall | \4 | < 20 ms |/p' "$out/history"
sed -nE 's/^(.*[^ ]) +longest stall: median +([0-9.]+ ms), worst +([0-9.]+ ms).*\(target < ([0-9]+ ms)\)/| \1: longest stall | \2 (worst \3) | < \4 |/p' "$out/stalls"
sed -nE 's/^(read|write-all) +(.*[^ ]) +line ([0-9.]+ s) \| normal pace +[0-9.]+ s = ([0-9.]+x) \| --fast +[0-9.]+ s = ([0-9.]+x) \(target <= ([0-9.]+x)\)(.*)/| korvan \1, \2: --fast (normal pace) | \5 (\4)\7 | <= \6 |/p' "$out/pace"
exit "$status"
