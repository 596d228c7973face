#!/usr/bin/env bash
# Runs one test program again and again, several runs at once, to find a rare failure
# (a race, a crash). Run by hand, never in CI. Each failed run's output is kept.
#
#   bash scripts/stress-tests.sh [--runs N] [--parallel P] [--build DIR] [--keep DIR]
#                                PROGRAM [gtest options...]
#
# PROGRAM is a test program's name in DIR/tests (default build/tests), e.g.
#   bash scripts/stress-tests.sh --runs 1000 --parallel 4 engine_tests \
#       --gtest_filter='SharedNames/*ThreeHundredStored*:ThumbnailThreadTest.*'
# Prints how many runs failed, and ends with 1 when any did.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=1000
parallel=4
build=build
keep=""
while [ $# -gt 0 ]; do
    case $1 in
        --runs) runs=$2; shift 2 ;;
        --parallel) parallel=$2; shift 2 ;;
        --build) build=$2; shift 2 ;;
        --keep) keep=$2; shift 2 ;;
        -*) echo "unknown option: $1" >&2; exit 2 ;;
        *) break ;;
    esac
done
[ $# -ge 1 ] || { echo "no test program given" >&2; exit 2; }
program=$build/tests/$1
shift
[ -x "$program" ] || { echo "no such test program: $program" >&2; exit 2; }
keep=${keep:-$(mktemp -d)}
mkdir -p "$keep"

# One loop: runs number first, first + parallel, ... up to runs; a failed run leaves its
# output as run-NUMBER.log.
loop() {
    local first=$1 n
    shift
    for ((n = first; n <= runs; n += parallel)); do
        local rc=0
        "$program" "$@" >"$keep/run-$n.log" 2>&1 || rc=$?
        if [ "$rc" -ne 0 ]; then
            echo "run $n failed (exit $rc): $keep/run-$n.log"
        else
            rm -f "$keep/run-$n.log"
        fi
    done
}

start=$(date +%s)
for ((p = 1; p <= parallel; ++p)); do
    loop "$p" "$@" &
done
wait
failed=$(find "$keep" -name 'run-*.log' | wc -l)
echo "$runs runs, $parallel at once, $(($(date +%s) - start)) s: $failed failed (logs in $keep)"
[ "$failed" -eq 0 ]
