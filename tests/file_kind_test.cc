/*
 * Feeds file_kind the opening bytes of sample files and checks the kind it returns; near misses,
 * such as half a signature or a cut doctype, must still count as quotation text.
 */
#include "convert/file_kind.h"

#include <gtest/gtest.h>

#include <string>

using namespace cotconv;

namespace {

using namespace std::string_literals;

TEST(FileKind, NamesWhatIsNoQuotationText) {
  struct Case {
    const char* name;
    // A std::string, so that a start can hold NUL bytes: with the s suffix the ZIP row keeps its 8
    // bytes, where a plain literal would stop after 5.
    std::string start;
    FileKind kind;
  };
  // Leading blanks are skipped for a web page but not for a binary signature, which must begin at
  // the first byte.
  const Case cases[] = {
      {"a daily file", "Code;Nom;Ouverture\r\n", FileKind::QuoteText},
      {"an empty file", "", FileKind::QuoteText},
      {"a ZIP: .xlsx, .ods, .docx", "PK\x03\x04\x14\0\x06\0"s,
       FileKind::NotText},
      {"PK alone is a text", "PK;A;1;2;3;4;5\n", FileKind::QuoteText},
      {"an OLE2 compound file: .xls, .doc",
       "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0"s, FileKind::NotText},
      {"half an OLE2 signature", "\xD0\xCF\x11\xE0", FileKind::QuoteText},
      {"a PDF", "%PDF-1.7\n", FileKind::NotText},
      {"a gzip", "\x1F\x8B\x08"s, FileKind::NotText},
      {"a web page", "<!DOCTYPE html>\n<html>", FileKind::WebPage},
      {"a web page in another case, after spaces", " \t\r\n<!doctype HTML>",
       FileKind::WebPage},
      {"a page without its doctype", "<HTML lang=fr>", FileKind::WebPage},
      {"a signature after spaces is text", " PK\x03\x04", FileKind::QuoteText},
      {"another markup", "<?xml version=\"1.0\"?>", FileKind::QuoteText},
      {"a cut doctype", "<!DOCTYPE htm", FileKind::QuoteText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(file_kind(c.start), c.kind);
  }
}

}  // namespace
