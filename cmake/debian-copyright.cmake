# Writes the Debian package's copyright file, in the machine-readable format,
# from the LICENSE file: cmake -DLICENSE=... -DOUTPUT=... -P this file.
file(READ "${LICENSE}" license)
string(REGEX REPLACE "\n+$" "" license "${license}")
# The licence's first two lines, its name and the copyright line, are the
# header's; its text follows, each line indented, blank ones as " .".
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" copyright_line "${license}")
set(holders "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^[^\n]*\n\n[^\n]*\n\n" "" text "${license}")
string(REPLACE "\n\n" "\n.\n" text "${text}")
string(REPLACE "\n" "\n " text "${text}")
file(WRITE "${OUTPUT}"
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: cotconv
Upstream-Contact: cotconv developers <dev@cotconv.example>

Files: *
Copyright: ${holders}
License: Expat

License: Expat
 ${text}
")
