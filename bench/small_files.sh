#!/usr/bin/env bash
# Times programs against the safe batch loop (bench/safe_batch.c) on a folder
# of small daily files, each run into a new empty folder, the commands run in
# turn (A B A B ...) so that the machine's other work falls on both alike.
# Prints, for each program, the median of its run-by-run ratios over the
# loop's time, with the least and the largest, the same over the loop that
# also makes the calls of a converter that reports its work (safe_batch -r),
# and for each program after the first the same over the first program's
# time in the same round.
#
#   bench/small_files.sh INPUTS WORK PAIRS COTCONV...
#
# INPUTS holds the daily files (generate_quotes days ...); WORK, on the file
# system to measure, receives the outputs; each COTCONV is a build of the
# program to time. One warm-up round is not counted.
set -euo pipefail
[ $# -ge 4 ] || {
  sed -n '2,12p' "$0"
  exit 2
}
inputs=$(cd "$1" && pwd) work=$2 pairs=$3
shift 3
# Each build by its full path: the commands run from the outputs' folder.
programs=()
for program in "$@"; do
  path=$(command -v "$program") || { echo "$program: no such program" >&2; exit 2; }
  programs+=("$(cd "$(dirname "$path")" && pwd)/$(basename "$path")")
done
set -- "${programs[@]}"
safe=$(cd "$(dirname "$0")/.." && pwd)/build/bench/bench/safe_batch
mkdir -p "$work"
work=$(cd "$work" && pwd)

now() { date +%s%N; }

# The commands, from the folder of the outputs: the loops are given the
# names as a shell expands them, cotconv the mask.
convert() { "$1" "$inputs/*.txt"; }
loop() { "$safe" "$inputs"/*.txt; }
reporting_loop() { "$safe" -r "$inputs"/*.txt; }

# run_in_empty COMMAND...: nanoseconds taken by COMMAND in a new empty
# folder, made off the clock, the writeback of the last run done. A run
# that fails ends the measure: its time would pass for a conversion's.
run_in_empty() {
  rm -rf "$work/out" && mkdir "$work/out" && sync -f "$work"
  local start end status=0
  start=$(now)
  (cd "$work/out" && "$@" >/dev/null 2>&1) || status=$?
  end=$(now)
  if [ $status -ne 0 ]; then
    echo "$* failed with status $status" >&2
    return 1
  fi
  echo $((end - start))
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
# summary RATIO...: the median, the least and the largest.
summary() {
  printf '%s\n' "$@" | sort -n |
    awk '{ v[NR] = $1 } END { printf "%.2f (%.2f-%.2f), %d pairs", v[int((NR + 1) / 2)], v[1], v[NR], NR }'
}

declare -A ratios over_reporting over_first
reporting_ratios=
for ((round = 0; round <= pairs; round++)); do
  for program in "$@"; do
    time_program=$(run_in_empty convert "$program") || exit 1
    time_safe=$(run_in_empty loop) || exit 1
    time_reporting=$(run_in_empty reporting_loop) || exit 1
    ((round == 0)) && continue
    ratios[$program]+="$(ratio "$time_program" "$time_safe") "
    over_reporting[$program]+="$(ratio "$time_program" "$time_reporting") "
    reporting_ratios+="$(ratio "$time_reporting" "$time_safe") "
    [ "$program" = "$1" ] && time_first=$time_program
    over_first[$program]+="$(ratio "$time_program" "$time_first") "
  done
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "the reporting loop over the loop: $(summary $reporting_ratios)"
for program in "$@"; do
  echo "$program over the loop: $(summary ${ratios[$program]})"
  echo "$program over the reporting loop: $(summary ${over_reporting[$program]})"
  [ "$program" = "$1" ] ||
    echo "$program over $1: $(summary ${over_first[$program]})"
done
