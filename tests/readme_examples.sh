#!/usr/bin/env bash
# Runs what the README tells users to type, and checks that it does what the
# README says. The README's lines and commands are read from it, not copied
# here, so that the two cannot drift apart.
#
#   tests/readme_examples.sh COTCONV SOURCE_DIR
set -euo pipefail
cotconv=$1
source_dir=$2
readme=$source_dir/README.md
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "README example: $*" >&2
  exit 1
}

# section TITLE: the lines of the README's section "## TITLE".
section() {
  awk -v title="## $1" '$0 == title { on = 1; next } /^## / { on = 0 } on' "$readme"
}

# blocks TITLE: the code blocks of that section, indented by four spaces (six
# inside a list item), without their indent, each block ended by an empty
# line.
blocks() {
  section "$1" | awk '
    /^    (  )?[^ ]/ { sub(/^ +/, ""); print; inside = 1; next }
    inside { print ""; inside = 0 }'
}

# block TITLE N: the Nth code block of that section.
block() { blocks "$1" | awk -v n="$2" 'BEGIN { RS = "" } NR == n'; }

# columns FILE: the distinct field counts of its records, comma-separated.
columns() { tail -n +2 "$1" | awk -F, '{ print NF }' | sort -u | paste -sd, -; }

# The input line and its record: the file named in the README gives the
# header and the record it shows, each ended by CR LF.
mkdir "$work/line"
cd "$work/line"
input_line=$(block "One input line and its record" 1)
expected=$(block "One input line and its record" 2)
[ -n "$input_line" ] && [ -n "$expected" ] || fail "no input line or record"
printf '%s\r\n' "$input_line" >20100611.txt
"$cotconv" '*.txt' >/dev/null 2>&1 || fail "the input line: status $?"
sed 's/$/\r/' <<<"$expected" >expected.prn
cmp -s 20100611.prn expected.prn ||
  fail "the input line gives $(cat 20100611.prn), not the README's record"

# The quick start, as typed, in a copy of the tree whose release build is the
# program under test; only its scratch folder moves into this test's own.
tree=$work/tree
mkdir -p "$tree/build/release"
ln -s "$cotconv" "$tree/build/release/cotconv"
cp -R "$source_dir/examples" "$tree/examples"
quick_start=$(block "Quick start" 1)
grep -q '^cmake --workflow --preset release$' <<<"$quick_start" ||
  fail "the quick start no longer builds with the release preset"
commands=$(grep -v '^cmake --workflow' <<<"$quick_start" |
  sed "s|/tmp/cotconv-demo|$work/demo|g")
(cd "$tree" && bash -euo pipefail -c "$commands" >/dev/null 2>&1) ||
  fail "the quick start's commands failed"
for prn in 20100611.prn 20100614.prn indice.prn; do
  section "Quick start" | grep -qF "\`$prn\`" || fail "quick start: $prn is not named"
  [ -f "$work/demo/$prn" ] || fail "quick start: no $prn"
  [ "$(columns "$work/demo/$prn")" = "10" ] ||
    fail "quick start: $prn has $(columns "$work/demo/$prn") columns"
done
grep -qF '12005,D,100611,0,12.50,12.90,12.10,12.45,5000,0' "$work/demo/20100611.prn" ||
  fail "quick start: the decimal commas of the example are not points"

# Usage: an unquoted mask that the shell expanded converts nothing; no
# argument and an unknown option give status 2; --version prints the banner,
# then the version the README gives.
mkdir "$work/expanded"
cp "$source_dir"/examples/*.txt "$work/expanded/"
cd "$work/expanded"
status=0
"$cotconv" *.txt >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || fail "an expanded mask gave status $status"
if compgen -G '*.prn' >/dev/null; then fail "an expanded mask converted files"; fi
status=0
"$cotconv" >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || fail "no argument gave status $status"
status=0
"$cotconv" '*.txt' -z >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || fail "an unknown option gave status $status"
"$cotconv" --version | head -n 1 | grep -q '^\*\*\*' ||
  fail "--version does not print the banner first"
version=$("$cotconv" --version | tail -n 1)
section "Usage" | grep -qF "\`cotconv --version\` prints the banner, then the version, \`$version\`" ||
  fail "the README does not give the version as '$version'"

# The log: kept from another folder, it holds the run's messages and the
# status is 0; redirected into the mask's folder under a name the mask
# matches, it is met as an input, skipped unread as the run's own log, and
# the status says that not every file was converted.
log_command=$(section "Usage" | grep -o "cotconv 'cours/\*\.txt' > journal\.txt 2>&1")
[ -n "$log_command" ] || fail "no log command in the README"
mkdir -p "$work/log/cours"
cp "$source_dir"/examples/20100611.txt "$work/log/cours/"
cd "$work/log"
PATH=$tree/build/release:$PATH bash -c "$log_command" || fail "the log command failed"
grep -qF "Traitement fichier 'cours/20100611.txt' en cours" journal.txt ||
  fail "the log does not hold the progress line"
cd cours
status=0
"$cotconv" '*.txt' >journal.txt 2>&1 || status=$?
[ "$status" = 1 ] || fail "the log in the mask's folder gave status $status"
grep -qF "Fichier 'journal.txt' ignore : c'est le journal de cette conversion." journal.txt ||
  fail "the log was not skipped"

# The history example converts with -i, its ticker from the RGA= line.
mkdir "$work/history"
cd "$work/history"
block "The two input layouts" 1 | sed 's/$/\r/' >indice.txt
grep -q 'RGA=' indice.txt || fail "no history example"
"$cotconv" indice.txt -i >/dev/null 2>&1 || fail "the history example: status $?"
grep -qxF $'FR0000000009,D,100611,0,3571.20,3590.10,3550.00,3585.35,0,0\r' indice.prn ||
  fail "the history example gives $(tail -n 1 indice.prn)"

# The line a spreadsheet saved again gives the record the README shows.
mkdir "$work/resaved"
cd "$work/resaved"
resaved_line=$(block "The two input layouts" 2)
grep -q '^"FR0000120271";' <<<"$resaved_line" || fail "no re-saved line in the README"
printf '%s\r\n' "$resaved_line" >20100611.txt
"$cotconv" 20100611.txt >/dev/null 2>&1
resaved_record=$(grep -A1 -F 'gives, in `20100611.txt`, the record' "$readme" |
  tail -n 1 | sed 's/^`\(.*\)`\.$/\1/')
[ -n "$resaved_record" ] || fail "no re-saved record in the README"
grep -qxF "$resaved_record"$'\r' 20100611.prn ||
  fail "re-saved: $(tail -n 1 20100611.prn) is not $resaved_record"

echo "README examples hold"
