/*
 * Sorts an input by its first bytes alone: binary signatures are tried at the very start, then web
 * page openings after leading blanks, and whatever matches neither is taken as quotations.
 */
#include "convert/file_kind.h"

#include <algorithm>

namespace cotconv {

namespace {

constexpr std::string_view kNotTextSignatures[] = {
    "PK\x03\x04",
    "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1",
    "%PDF-",
    "\x1F\x8B",
};

constexpr std::string_view kWebPageStarts[] = {"<!doctype html", "<html"};

char lower(char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// Only `text` is folded, so `lower_start` must already be in lower case.
bool starts_without_case(std::string_view text, std::string_view lower_start) {
  if (text.size() < lower_start.size()) return false;
  for (std::size_t i = 0; i < lower_start.size(); ++i)
    if (lower(text[i]) != lower_start[i]) return false;
  return true;
}

}  // namespace

FileKind file_kind(std::string_view start) {
  for (const std::string_view signature : kNotTextSignatures)
    if (start.starts_with(signature)) return FileKind::NotText;
  // Blank or empty text gives npos, which min turns into its size: removing more would be
  // undefined.
  start.remove_prefix(
      std::min(start.size(), start.find_first_not_of(" \t\r\n\f\v")));
  for (const std::string_view page : kWebPageStarts)
    if (starts_without_case(start, page)) return FileKind::WebPage;
  return FileKind::QuoteText;
}

}  // namespace cotconv
