#ifndef COTCONV_TESTS_FUZZ_REFERENCE_LINES_H
#define COTCONV_TESTS_FUZZ_REFERENCE_LINES_H

// The lines of an input as the conversion must see them, written from their
// definitions a character at a time, for the fuzz target's reference
// conversion.

#include <string>
#include <string_view>
#include <vector>

namespace fuzz_reference {

// The input as the conversion reads it as text, before its lines: the first
// 0x1A ends it, CR LF reads as LF.
inline std::string text_of(std::string_view input) {
  input = input.substr(0, input.find('\x1A'));
  std::string text;
  for (std::size_t i = 0; i < input.size(); ++i)
    if (!(input[i] == '\r' && i + 1 < input.size() && input[i + 1] == '\n'))
      text += input[i];
  return text;
}

// A piece of the text, and whether it is part of a line that is longer.
struct Line {
  std::string untrimmed;  // up to its first NUL
  std::string text;
  bool long_part = false;
  bool held_nul = false;  // text followed a NUL byte
  bool cut = false;       // its line goes on past it
  bool whole = false;     // its line goes on with blanks only: converted
  bool silent = false;    // those blanks: neither written nor reported
};

inline bool is_trimmed(char c) {
  return std::string_view("\r\n \t;").find(c) != std::string_view::npos;
}

// The text's lines: pieces of at most 499 characters through their line
// feed, each up to its first NUL, trailing CR, LF, space, tab and ';' off;
// a piece that ends before its line feed, and the pieces after it up to
// that line feed, are parts of a long line. A long line whose first piece
// holds all its text, within 498 characters, is whole: the rest pieces
// are only blanks, ';' and NUL bytes.
inline std::vector<Line> lines_of(const std::string& text) {
  std::vector<Line> lines;
  std::string piece;
  bool in_long_line = false;
  const auto finish = [&](bool cut) {
    const std::size_t nul = piece.find('\0');
    std::string line = piece.substr(0, nul);
    while (!line.empty() && is_trimmed(line.back())) line.pop_back();
    bool held_nul = false;
    if (nul != std::string::npos)
      for (std::size_t i = nul; i < piece.size(); ++i)
        held_nul = held_nul || (piece[i] != '\0' && !is_trimmed(piece[i]));
    lines.push_back(
        {piece.substr(0, nul), line, cut || in_long_line, held_nul, cut});
    in_long_line = cut;
    piece.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    piece += text[i];
    if (text[i] == '\n' || piece.size() == 499) finish(text[i] != '\n');
  }
  if (!piece.empty()) finish(false);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool starts_long = lines[i].cut && !(i > 0 && lines[i - 1].cut);
    if (!starts_long || lines[i].held_nul || lines[i].text.size() >= 499)
      continue;
    std::size_t end = i + 1;  // past the line's last piece
    bool blank = true;
    while (end < lines.size() && blank) {
      blank = lines[end].text.empty() && !lines[end].held_nul;
      if (!lines[end++].cut) break;
    }
    if (!blank) continue;
    lines[i].whole = true;
    lines[i].long_part = false;
    for (std::size_t j = i + 1; j < end; ++j) lines[j].silent = true;
  }
  return lines;
}

}  // namespace fuzz_reference

#endif
