# The same conversion written as a user would write it in awk, for the
# benchmark's comparison and as a second path that checks cotconv's output.
#   awk -v date=YYMMDD -f convert.awk daily.txt > daily.prn
#   awk -v history=1 -f convert.awk history.txt > history.prn
BEGIN {
  FS = "[\t;]+"
  ORS = "\r\n"
  print "<TICKER>,<PER>,<DTYYMMDD>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOLUME>,<O/I>"
  line = 0
  spaces = "[ \240]"
  split("31 28 31 30 31 30 31 31 30 31 30 31", month_days, " ")
}

function valid_price(text,    copy, separators, fraction) {
  if (text !~ /[0-9]/) return 0
  copy = text
  separators = gsub(/[.,]/, "", copy)
  if (separators > 1) return 0
  if (separators == 0) return 1
  fraction = text
  sub(/^[^.,]*[.,]/, "", fraction)
  return gsub(/[0-9]/, "", fraction) <= 3
}

function clean(text) {
  gsub(spaces, "", text)
  return text
}

function two(value) { return value >= 0 && value <= 9 ? "0" value : value }

# The history date as YYMMDD, or "" when it is no date of 1900 to 2099.
function history_date(text,    piece, count, year, month, day, last) {
  count = split(text, piece, /[^0-9]/)
  if (count != 3 || length(text) != length(piece[1] piece[2] piece[3]) + 2) return ""
  if (piece[1] ~ /^[0-9][0-9]?$/ && piece[2] ~ /^[0-9][0-9]?$/ && piece[3] ~ /^[0-9][0-9][0-9][0-9]$/) {
    day = piece[1] + 0; month = piece[2] + 0; year = piece[3] + 0
  } else if (piece[1] ~ /^[0-9][0-9][0-9][0-9]$/ && piece[2] ~ /^[0-9][0-9]?$/ && piece[3] ~ /^[0-9][0-9]?$/) {
    year = piece[1] + 0; month = piece[2] + 0; day = piece[3] + 0
  } else return ""
  if (year < 1900 || year > 2099 || month < 1 || month > 12) return ""
  last = month_days[month]
  if (month == 2 && year % 4 == 0 && year != 1900) last = 29
  if (day < 1 || day > last) return ""
  return two(year >= 2000 ? year - 2000 : year - 1900) two(month) two(day)
}

{
  sub(/[\r\n \t;]+$/, "")
  sub(/^[\t;]+/, "")
  $0 = $0
}

history && line == 0 {
  at = index($0, "RGA=")
  ticker = substr($0, at + 4)
  sub(/[\t;,"].*$/, "", ticker)
  gsub("^" spaces "+|" spaces "+$", "", ticker)
  if (at == 0 || ticker == "") { print "->Ligne 0 : code Sicovam ou ISIN attendu" > "/dev/stderr"; exit 1 }
  line = 1
  next
}

{
  for (i = 1; i <= NF; i++)
    if ($i ~ /^".*"$/ && length($i) >= 2) $i = substr($i, 2, length($i) - 2)
}

history {
  if (NF != 6) { print "->Ligne " line " ignoree : format" > "/dev/stderr"; line++; next }
  day = history_date($1)
  if (day == "") { print "->Ligne " line " ignoree : date" > "/dev/stderr"; line++; next }
  first = 2
  code = ticker
}

!history {
  if (NF != 7) { print "->Ligne " line " ignoree : format" > "/dev/stderr"; line++; next }
  code = $1
  gsub("^" spaces "+|" spaces "+$", "", code)
  if (!(code ~ /^[A-Za-z][A-Za-z][A-Za-z0-9]+$/ && length(code) == 12)) {
    if (code ~ /[A-Za-z]/) { print "->Ligne " line " ignoree : code" > "/dev/stderr"; line++; next }
    digits = code
    gsub(/[^0-9]/, "", digits)
    code = digits + 0
    if (code == 0) { print "->Ligne " line " ignoree : code" > "/dev/stderr"; line++; next }
  }
  day = date
  first = 3
}

{
  for (i = first; i < first + 4; i++)
    if (!valid_price($i)) { print "->Ligne " line " ignoree : prix" > "/dev/stderr"; line++; next }
  if ($(first + 4) ~ /,/) { print "->Ligne " line " ignoree : volume" > "/dev/stderr"; line++; next }
  out = code ",D," day ",0"
  for (i = first; i < first + 4; i++) {
    price = clean($i)
    gsub(/,/, ".", price)
    out = out "," price
  }
  print out "," clean($(first + 4)) ",0"
  line++
}
