#!/bin/sh
# Soak run: autoplay plays 1,000 turns of a large galaxy on three seeds, one
# after another, with the build of the sanitize preset (AddressSanitizer and
# UndefinedBehaviorSanitizer), so that a crash, a leak or undefined behaviour
# anywhere in a long game ends the run with an error.
#
#   tools/autoplay/soak.sh [AUTOPLAY] [TURNS] [SEEDS...]
#
# AUTOPLAY defaults to build/sanitize/tools/autoplay/autoplay under the
# source tree (make it with: cmake --preset sanitize && cmake --build
# --preset sanitize --target autoplay); TURNS to 1000; SEEDS to 1 7 4242.
# Each game's lines and the sanitizers' reports go to a folder of its own
# under a fresh temporary folder, which is kept when a run fails. Prints one
# line per game with its time and the peak ids, and "soak: passed" at the
# end; exits 1 at the first game that fails.
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
autoplay=${1:-$here/build/sanitize/tools/autoplay/autoplay}
turns=${2:-1000}
[ $# -ge 2 ] && shift 2 || shift $#
seeds=${*:-1 7 4242}
if [ ! -x "$autoplay" ]; then
    echo "soak: no autoplay at $autoplay" >&2
    exit 1
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/soak.XXXXXX")
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:exitcode=23}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=0
for seed in $seeds; do
    dir=$work/seed-$seed
    mkdir -p "$dir"
    start=$(date +%s)
    "$autoplay" --seed "$seed" --shape 0 --size 2 --turns "$turns" --dir "$dir" >"$dir/lines.txt" 2>"$dir/errors.txt"
    status=$?
    end=$(date +%s)
    played=$(grep -c '^turn [0-9]* hash' "$dir/lines.txt")
    peak=$(grep '^peak' "$dir/lines.txt" || true)
    if [ $status -ne 0 ] || grep -q 'ERROR: \(Address\|Leak\)Sanitizer\|runtime error:' "$dir/errors.txt"; then
        echo "soak: seed $seed failed after $played turns (exit $status) in $((end - start)) s; see $dir/errors.txt"
        failed=1
        break
    fi
    echo "soak: seed $seed, $played turns in $((end - start)) s, $peak"
done
if [ $failed -ne 0 ]; then
    exit 1
fi
rm -rf "$work"
echo "soak: passed"
