#!/usr/bin/env bash
# Runs what the README tells users to type, and checks that it does what the
# README says.
#
#   tests/readme_examples.sh COTCONV SOURCE_DIR
set -euo pipefail
cotconv=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "README example: $*" >&2
  exit 1
}

# columns FILE: the distinct field counts of its records, comma-separated.
columns() { tail -n +2 "$1" | awk -F, '{ print NF }' | sort -u | paste -sd, -; }

# Decimal commas become points: every record has the header's 10 columns.
mkdir "$work/commas"
cp "$source_dir"/examples/*.txt "$work/commas/"
cd "$work/commas"
"$cotconv" '*.txt' >/dev/null 2>&1
for prn in *.prn; do
  [ "$(columns "$prn")" = "10" ] || fail "commas: $prn has $(columns "$prn") columns"
done
grep -qF '12005,D,100611,0,12.50,12.90,12.10,12.45,5000,0' 20100611.prn ||
  fail "commas: the record the README shows"

# The line a spreadsheet saved again gives the record the README shows.
mkdir "$work/resaved"
cd "$work/resaved"
resaved_line=$(grep -E '^    "FR0000120271";' "$source_dir/README.md" | sed 's/^    //')
[ -n "$resaved_line" ] || fail "no re-saved line in the README"
printf '%s\r\n' "$resaved_line" >20100611.txt
"$cotconv" 20100611.txt >/dev/null 2>&1
resaved_record=$(grep -A1 -F 'gives, in `20100611.txt`, the record' "$source_dir/README.md" |
  tail -n 1 | sed 's/^`\(.*\)`\.$/\1/')
[ -n "$resaved_record" ] || fail "no re-saved record in the README"
grep -qxF "$resaved_record"$'\r' 20100611.prn ||
  fail "re-saved: $(tail -n 1 20100611.prn) is not $resaved_record"

# A log redirected into the mask's folder under a name the mask matches is
# met as an input: skipped, since its name gives no date, and the status
# says that not every file was converted.
mkdir "$work/log"
cp "$source_dir"/examples/20100611.txt "$work/log/"
cd "$work/log"
status=0
"$cotconv" '*.txt' >journal.txt 2>&1 || status=$?
[ "$status" = 1 ] || fail "the log in the mask's folder gave status $status"
grep -qF "Fichier 'journal.txt' ignore : son nom ne commence pas par une date AAAAMMJJ." journal.txt ||
  fail "the log was not skipped"

echo "README examples hold"
