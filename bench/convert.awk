# The same conversion written as a user would write it in awk, for the
# benchmark's comparison and as a second path that checks cotconv's output.
#   awk -v date=YYMMDD -f convert.awk daily.txt > daily.prn
#   awk -v history=1 -f convert.awk history.txt > history.prn
BEGIN {
  FS = "[\t;]+"
  ORS = "\r\n"
  print "<TICKER>,<PER>,<DTYYMMDD>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOLUME>,<O/I>"
  line = 0
}

function valid_price(text,    copy, separators, fraction) {
  copy = text
  separators = gsub(/[.,]/, "", copy)
  if (separators > 1) return 0
  if (separators == 0) return 1
  fraction = text
  sub(/^[^.,]*[.,]/, "", fraction)
  return gsub(/[0-9]/, "", fraction) <= 3
}

function two(value) { return value >= 0 && value <= 9 ? "0" value : value }

{
  sub(/[\r\n \t;]+$/, "")
  sub(/^[\t;]+/, "")
  $0 = $0
}

history && line == 0 {
  at = index($0, "RGA=")
  if (at == 0) { print "->Ligne 0 : code Sicovam ou ISIN attendu" > "/dev/stderr"; exit 1 }
  ticker = substr($0, at + 4)
  line = 1
  next
}

history {
  if (NF != 6) { print "->Ligne " line " ignoree : format" > "/dev/stderr"; line++; next }
  year = substr($1, 7) + 0
  year = year >= 2000 ? year - 2000 : year - 1900
  day = two(year) two(substr($1, 4, 2) + 0) two(substr($1, 1, 2) + 0)
  first = 2
  code = ticker
}

!history {
  if (NF != 7) { print "->Ligne " line " ignoree : format" > "/dev/stderr"; line++; next }
  if ($1 ~ /^[A-Za-z][A-Za-z][A-Za-z0-9]+$/ && length($1) == 12) code = $1
  else {
    digits = $1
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
  print code ",D," day ",0," $first "," $(first + 1) "," $(first + 2) "," $(first + 3) "," $(first + 4) ",0"
  line++
}
