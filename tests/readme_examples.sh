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

# Decimal commas give records of 14 columns; the README's sed line mends them.
mkdir "$work/commas"
cp "$source_dir"/examples/*.txt "$work/commas/"
cd "$work/commas"
"$cotconv" '*.txt' >/dev/null 2>&1
[ "$(columns 20100611.prn)" = "10,14" ] || fail "commas: $(columns 20100611.prn)"
sed_line=$(grep -E "^    sed -i '" "$source_dir/README.md" | sed 's/^    //')
[ -n "$sed_line" ] || fail "no sed line in the README"
eval "$sed_line"
"$cotconv" '*.txt' >/dev/null 2>&1
[ "$(columns 20100611.prn)" = "10" ] || fail "after sed: $(columns 20100611.prn)"
grep -qF '12005,D,100611,0,12.50,12.90,12.10,12.45,5000,0' 20100611.prn ||
  fail "after sed: the record the README shows"

# A log redirected into the mask's folder under a name the mask matches is
# read as an input.
mkdir "$work/log"
cp "$source_dir"/examples/20100611.txt "$work/log/"
cd "$work/log"
"$cotconv" '*.txt' >journal.txt 2>&1 || true
[ -f journal.prn ] || fail "the log was not read as an input"
grep -qF "Traitement fichier 'journal.txt' en cours" journal.txt ||
  fail "no progress line for the log"

echo "README examples hold"
