#!/usr/bin/env bash
# Times cotconv against a floor that any converter must pay (bench/floor.c:
# read in 1 MiB blocks, find every line end, write the bytes back, print the
# count of line ends so that the search is kept), against
# copying the same bytes (cat, cp, which may copy inside the kernel) and
# against the same conversion written in awk, on generated inputs, and checks
# that cotconv's outputs match the awk conversion's byte for byte.
#
#   bench/run.sh           the full sizes (about 0.5 GB of input, a few minutes)
#   bench/run.sh --quick   small inputs, to check that the benchmark still works
#
# BENCH_DIR (default: a new temporary directory) holds the generated files.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=false
[ "${1:-}" = "--quick" ] && quick=true
if $quick; then
  big_lines=20000 day_count=50 day_lines=200 runs=3 memory_lines=200000
else
  big_lines=2000000 day_count=5000 day_lines=200 runs=5 memory_lines=16000000
fi

cmake --workflow --preset bench >/dev/null
cotconv=$PWD/build/bench/cotconv
generate=$PWD/build/bench/bench/generate_quotes
floor=$PWD/build/bench/bench/floor
safe=$PWD/build/bench/bench/safe_batch
awk_script=$PWD/bench/convert.awk
micro=$PWD/build/bench/bench/cotconv_micro_bench

work=${BENCH_DIR:-$(mktemp -d)}
mkdir -p "$work/in/days" "$work/out/daily" "$work/out/history" "$work/out/days" \
  "$work/out/floor" "$work/out/over-cotconv" "$work/out/over-safe" "$work/out/over-cp"
cleanup() { [ -n "${BENCH_DIR:-}" ] || rm -rf "$work"; }
trap cleanup EXIT
cd "$work"

echo "generating inputs in $work"
"$generate" daily "$big_lines" in/20100611.txt
"$generate" history "$big_lines" in/history.txt
"$generate" days "$day_count" "$day_lines" in/days

now() { date +%s%N; }

# median_of SECONDS...: the middle value, printed with three decimals.
median_of() {
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { printf "%.3f", v[int((NR + 1) / 2)] }'
}

# timed NAME COMMAND...: one warm-up run, then the median of $runs runs.
# When `fresh` names a directory, it is made anew and empty before each run,
# off the clock.
fresh=
timed() {
  local name=$1 times=() start end i
  shift
  for ((i = 0; i <= runs; i++)); do
    if [ -n "$fresh" ]; then rm -rf "$fresh" && mkdir "$fresh"; fi
    start=$(now)
    "$@"
    end=$(now)
    # The first run warms the caches up, and is not counted.
    ((i == 0)) || times+=("$(awk -v ns=$((end - start)) 'BEGIN { print ns / 1e9 }')")
  done
  eval "time_$name=$(median_of "${times[@]}")"
}

# Each workload writes to its own directory: the daily files' names may
# include the big daily file's.
convert_daily() { (cd out/daily && "$cotconv" ../../in/20100611.txt >/dev/null 2>&1); }
convert_history() { (cd out/history && "$cotconv" ../../in/history.txt -i >/dev/null 2>&1); }
# The many small files, into an empty directory each time (see `fresh`),
# and over the outputs of the run before, as users re-run each evening.
convert_days() { (cd out/days && "$cotconv" '../../in/days/*.txt' >/dev/null 2>&1); }
convert_days_over() { (cd out/over-cotconv && "$cotconv" '../../in/days/*.txt' >/dev/null 2>&1); }
safe_days() { (cd out/safe-days && "$safe" ../../in/days/*.txt); }
safe_days_over() { (cd out/over-safe && "$safe" ../../in/days/*.txt); }
copy_days() { cp -r in/days/. out/copies/; }
copy_days_over() { cp -r in/days/. out/over-cp/; }
floor_daily() { (cd out/floor && "$floor" ../../in/20100611.txt >/dev/null); }
floor_history() { (cd out/floor && "$floor" ../../in/history.txt >/dev/null); }
floor_days() { (cd out/floor-days && "$floor" ../../in/days/*.txt >/dev/null); }
copy_daily() { cat in/20100611.txt >out/copy.txt; }
copy_history() { cat in/history.txt >out/copy.txt; }
awk_daily() { awk -v date=100611 -f "$awk_script" in/20100611.txt >out/awk.prn 2>/dev/null; }

timed cotconv_daily convert_daily
timed floor_daily floor_daily
timed cat_daily copy_daily
timed awk_daily awk_daily
timed cotconv_history convert_history
timed floor_history floor_history
timed cat_history copy_history
fresh=out/days timed cotconv_days convert_days
fresh=out/floor-days timed floor_days floor_days
fresh=out/safe-days timed safe_days safe_days
fresh=out/copies timed cp_days copy_days
timed cotconv_over convert_days_over
timed safe_over safe_days_over
timed cp_over copy_days_over

# The outputs must not depend on how fast they were made: the awk conversion
# is a second, independent path.
check() {
  if ! cmp -s "$1" "$2"; then
    echo "MISMATCH: $1 differs from $2" >&2
    exit 1
  fi
}
awk_daily
check out/daily/20100611.prn out/awk.prn
awk -v history=1 -f "$awk_script" in/history.txt >out/awk.prn 2>/dev/null
check out/history/history.prn out/awk.prn
for day in in/days/*.txt; do
  name=$(basename "$day" .txt)
  awk -v date="${name:2:6}" -f "$awk_script" "$day" 2>/dev/null
done >out/awk-days.prn
for day in in/days/*.txt; do cat "out/days/$(basename "$day" .txt).prn"; done >out/cotconv-days.prn
check out/cotconv-days.prn out/awk-days.prn
echo "outputs identical to the awk conversion"

# Peak resident memory, for a small input and a large one; a daily file's
# name must start with its date.
"$generate" daily 15000 in/20100614.txt
"$generate" daily "$memory_lines" in/20100615.txt
peak_kib() { (cd out && /usr/bin/time -f %M "$cotconv" "../in/$1" 2>&1 >/dev/null | tail -n 1); }
small_size=$(du -m in/20100614.txt | cut -f1)
large_size=$(du -m in/20100615.txt | cut -f1)
small_peak=$(peak_kib 20100614.txt)
large_peak=$(peak_kib 20100615.txt)
rm -f in/20100615.txt out/20100615.prn out/20100614.prn

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo
echo "machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)," \
  "$(awk '/^MemTotal/ { printf "%.0f GB", $2 / 1048576 }' /proc/meminfo) of memory"
echo "ratios: cotconv's time over the reference's, medians of $runs runs after a warm-up"
echo "| workload | cotconv (s) | reference | reference (s) | ratio |"
echo "|---|---|---|---|---|"
echo "| daily, $big_lines lines | $time_cotconv_daily | floor | $time_floor_daily | $(ratio "$time_cotconv_daily" "$time_floor_daily") |"
echo "| daily, $big_lines lines | $time_cotconv_daily | cat | $time_cat_daily | $(ratio "$time_cotconv_daily" "$time_cat_daily") |"
echo "| daily, $big_lines lines | $time_cotconv_daily | awk | $time_awk_daily | awk is $(ratio "$time_awk_daily" "$time_cotconv_daily") times slower |"
echo "| history, $big_lines lines | $time_cotconv_history | floor | $time_floor_history | $(ratio "$time_cotconv_history" "$time_floor_history") |"
echo "| history, $big_lines lines | $time_cotconv_history | cat | $time_cat_history | $(ratio "$time_cotconv_history" "$time_cat_history") |"
echo "| $day_count daily files of $day_lines lines | $time_cotconv_days | floor | $time_floor_days | $(ratio "$time_cotconv_days" "$time_floor_days") |"
echo "| $day_count daily files of $day_lines lines | $time_cotconv_days | safe batch | $time_safe_days | $(ratio "$time_cotconv_days" "$time_safe_days") |"
echo "| $day_count daily files of $day_lines lines | $time_cotconv_days | cp -r | $time_cp_days | $(ratio "$time_cotconv_days" "$time_cp_days") |"
echo "| the same, over the last run's outputs | $time_cotconv_over | safe batch | $time_safe_over | $(ratio "$time_cotconv_over" "$time_safe_over") |"
echo "| the same, over the last run's outputs | $time_cotconv_over | cp -r | $time_cp_over | $(ratio "$time_cotconv_over" "$time_cp_over") |"
echo
echo "peak resident memory: ${small_peak} KiB for ${small_size} MB, ${large_peak} KiB for ${large_size} MB"
echo
if $quick; then
  "$micro" --benchmark_min_time=0.01
else
  "$micro"
fi
