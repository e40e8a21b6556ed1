/*
 * Runs whole input files, held in memory, through the input decoder and compares the bytes that
 * come out with the expected code page 1252 text. Two tables pair raw file bytes with that text:
 * the first mostly covers files that start with a mark, the second how a file is read from its
 * first block. Their loops hand each case to read_all, which drains a decoder built afresh, and
 * repeat it with different read sizes so that the result cannot depend on where a read stops.
 * utf16 and utf16_be build the two byte orders, and the last test follows a failing read through
 * the same layers.
 */
#include "convert/input_decoder.h"

#include <gtest/gtest.h>

#include <string>

#include "memory_stream.h"

using namespace cotconv;

namespace {

using namespace std::string_literals;

// Everything the source hands out, read in calls of `wanted` bytes from a
// file that gives `chunk` bytes a call.
std::string read_all(const std::string& file, std::size_t chunk,
                     std::size_t wanted) {
  // The layers go from the file in memory to the decoder to a ByteSource, a function called with
  // its context. They are locals of this call, so what the decoder keeps between reads lasts for
  // the whole loop and never reaches the next case.
  MemorySource memory{file, chunk};
  InputDecoder source = make_input_decoder(memory_source(memory));
  const ByteSource bytes = as_byte_source(source);
  std::string text;
  std::string buffer(wanted, '\0');
  for (;;) {
    const std::ptrdiff_t count =
        bytes.read(bytes.context, buffer.data(), buffer.size());
    // EXPECT_GE records a failure and goes on, so the next line must also stop at a negative
    // count: cast to std::size_t, it would become a huge length.
    EXPECT_GE(count, 0);
    if (count <= 0) return text;
    // A read may give fewer bytes than asked for, so only the first count bytes are taken; the
    // rest of the buffer is left over from earlier reads.
    text.append(buffer, 0, static_cast<std::size_t>(count));
  }
}

// Writes each unit low byte first and adds no mark: U+20AC becomes AC 20. Units are not checked
// for pairing, which lets the tables hold lone surrogates.
std::string utf16(const std::u16string& text) {
  std::string bytes;
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

// A character of the code page comes out as one byte, another as one '?', and a surrogate pair
// counts as one character. In broken UTF-8, a valid beginning cut short gives a single '?', as E2
// 82 before ';' does. ED A0 80 gives three, because A0 cannot follow ED and each byte then stands
// alone.
TEST(InputDecoder, UnicodeTextReadsAsCodePage1252) {
  const std::string mark = "\xFF\xFE";
  struct Case {
    const char* name;
    // Both are std::string because UTF-16 bytes hold NULs: the comparison goes by length and does
    // not stop at the first one.
    std::string file;
    std::string text;
  };
  // Some literals are split in two because a hex escape takes in the hex digits that follow it:
  // "\xE9" joined to "f" would be read as the single value E9F.
  const Case cases[] = {
      {"ordinary bytes pass unchanged", "1;A;\xE9;\xFF\xFE\n",
       "1;A;\xE9;\xFF\xFE\n"},
      {"one byte", "x", "x"},
      {"FF alone", "\xFF", "\xFF"},
      {"the mark only later", "a\xFF\xFE", "a\xFF\xFE"},
      {"the mark alone", mark, ""},
      {"ASCII and Latin-1", mark + utf16(u"R\u00E9f;\u00FF\r\n"),
       "R\xE9"
       "f;\xFF\r\n"},
      {"the typographic characters of 0x80 to 0x9F",
       mark + utf16(u"\u20AC\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030"
                    u"\u0160\u2039\u0152\u017D\u2018\u2019\u201C\u201D\u2022"
                    u"\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u017E"
                    u"\u0178"),
       "\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E\x91\x92\x93\x94"
       "\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9E\x9F"},
      // The control codes of Latin-1 are no characters of the code page.
      {"outside the code page", mark + utf16(u"\u0081\u009D\u0100\u4E2D\uFFFF"),
       "?????"},
      {"a pair of surrogates is one character", mark + utf16(u"a\U0001F600b"),
       "a?b"},
      {"pairs at the ends of the surrogate ranges",
       mark + utf16(u"a\U00010000b\U0010FC00c\U0010FFFFd"), "a?b?c?d"},
      {"units next to the surrogate ranges are no halves of a pair",
       mark + utf16(u"a\xD7FF\xDC00"
                    u"b\xDBFF\xE000"
                    u"c"),
       "a??b??c"},
      {"lone surrogates",
       mark + utf16(u"\xDC00"
                    u"a\xD800"
                    u"b\xD800"),
       "?a?b?"},
      {"an odd final byte ends the input", mark + utf16(u"ab") + "c", "ab"},
      // A spreadsheet's UTF-8 mark would otherwise stick to the first code.
      {"a UTF-8 mark is dropped only at the start",
       "\xEF\xBB\xBF"
       "a\n\xEF\xBB\xBF"
       "b\n",
       "a\n?b\n"},
      {"a UTF-8 mark alone is an empty input", "\xEF\xBB\xBF", ""},
      {"half a UTF-8 mark stays",
       "\xEF\xBB"
       "a",
       "\xEF\xBB"
       "a"},
      {"an input shorter than a UTF-8 mark", "x\n", "x\n"},
      // A "CSV UTF-8" export: its no-break space must not leave a stray
      // byte in a price.
      {"UTF-8 after its mark reads as code page 1252",
       "\xEF\xBB\xBF"
       "R\xC3\xA9"
       "f;3\xC2\xA0"
       "571,20;\xE2\x82\xAC;\xC5\xB8\r\n",
       "R\xE9"
       "f;3\xA0"
       "571,20;\x80;\x9F\r\n"},
      {"UTF-8 outside the code page",
       "\xEF\xBB\xBF\xE4\xB8\xAD\xF0\x9F\x98\x80.", "??."},
      {"a byte that begins no valid UTF-8 character is one ?",
       "\xEF\xBB\xBF"
       "a\x80"
       "b\xC0\xAF"
       "c\xED\xA0\x80"
       "d\xF4\x90\x80\x80"
       "e\xE0\x80\xAF"
       "f\xF5"
       "g",
       "a?b??c???d????e???f?g"},
      {"a UTF-8 character cut short, then a character",
       "\xEF\xBB\xBF\xE2\x82;\xE2;", "?;?;"},
      {"a UTF-8 character cut by the end",
       "\xEF\xBB\xBF"
       "a\xF0\x9F\x98",
       "a?"},
      {"the narrow no-break space of French thousands, in UTF-8",
       "\xEF\xBB\xBF"
       "1\xE2\x80\xAF"
       "234\n",
       "1\xA0"
       "234\n"},
      {"the narrow, thin and figure spaces, in UTF-16",
       mark + utf16(u"1\u202F"
                    u"2\u2009"
                    u"3\u2007"
                    u"4"),
       "1\xA0"
       "2\xA0"
       "3\xA0"
       "4"},
      {"NUL and Ctrl-Z stay for the reader",
       mark + utf16(u"a\0b\x1A"
                    u"c"s),
       std::string("a\0b\x1A"
                   "c",
                   5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reads of one byte split marks, UTF-16 units and UTF-8 characters; reads of three fall out of
    // step with two-byte units; the last size offers the whole file at once.
    for (const std::size_t chunk :
         {std::size_t{1}, std::size_t{3}, c.file.size() + 1}) {
      SCOPED_TRACE(chunk);
      EXPECT_EQ(read_all(c.file, chunk, 4096), c.text);
      // With room for four bytes a call, decoded text has to wait for later calls: the 27
      // typographic characters need at least seven.
      EXPECT_EQ(read_all(c.file, chunk, 4), c.text);
    }
  }
}

// The same with the high byte first: U+00E9 becomes 00 E9.
std::string utf16_be(const std::u16string& text) {
  std::string bytes;
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit >> 8);
    bytes += static_cast<char>(unit & 0xFF);
  }
  return bytes;
}

// How a file without a mark, or with the big-endian one, is read: decided
// from the first block, whatever the later ones hold.
TEST(InputDecoder, ReadingIsDecidedFromTheFirstBlock) {
  struct Case {
    const char* name;
    std::string file;
    std::string text;
  };
  // Eight characters come before the CR LF. That is enough for UTF-16 to be recognised without a
  // mark, as with "RGA=FR00", while the seven of "RGA=FR0" leave the bytes as they are.
  const std::string line = "Code;Nom\r\n";  // ten characters and CR LF
  // The long cases place their bytes around a first block of 4096. In one, 4093 letters, C3 A9 and
  // C2 fill it exactly, so A0 falls in the next block and the cut character must still count as
  // UTF-8. In the other, 4096 letters fill it, and the C3 A9 after them stays two bytes.
  const Case cases[] = {
      {"pure ASCII passes unchanged", "1;A;1;2;3;4;5\n", "1;A;1;2;3;4;5\n"},
      {"UTF-8 without a mark",
       "R\xC3\xA9"
       "f;1\xC2\xA0"
       "234\n",
       "R\xE9"
       "f;1\xA0"
       "234\n"},
      {"a UTF-8 character cut by the block's end counts as valid",
       std::string(4093, 'a') + "\xC3\xA9\xC2" +
           "\xA0"
           "b",
       std::string(4093, 'a') + "\xE9\xA0"
                                "b"},
      {"UTF-8 only past the first block passes unchanged",
       std::string(4096, 'a') + "\xC3\xA9",
       std::string(4096, 'a') + "\xC3\xA9"},
      // Runs of ASCII are passed over whole: a byte past 0x7F in one must
      // still be seen.
      {"UTF-8 after a long run of ASCII", std::string(100, 'a') + "\xC3\xA9",
       std::string(100, 'a') + "\xE9"},
      {"a code page 1252 byte in a long run of ASCII after UTF-8",
       "\xC3\xA9" + std::string(100, 'a') + "\xE9" + std::string(30, 'a'),
       "\xC3\xA9" + std::string(100, 'a') + "\xE9" + std::string(30, 'a')},
      {"one code page 1252 \xE9 followed by a letter",
       "Soci\xE9t\xE9;1\xC2\xA0", "Soci\xE9t\xE9;1\xC2\xA0"},
      {"a cut character before a plain byte is no UTF-8",
       "\xC3\xA9\xC3"
       "a",
       "\xC3\xA9\xC3"
       "a"},
      {"big-endian UTF-16 after FE FF", "\xFE\xFF" + utf16_be(u"R\u00E9f\r\n"),
       "R\xE9"
       "f\r\n"},
      {"UTF-16LE without a mark: a first line of ASCII",
       utf16(u"Code;Nom\r\n\u00E9\r\n"), line + "\xE9\r\n"},
      {"UTF-16BE without a mark", utf16_be(u"Code;Nom\r\n\u00E9\r\n"),
       line + "\xE9\r\n"},
      {"eight characters up to the block's end", utf16(u"RGA=FR00"),
       "RGA=FR00"},
      {"tabs count as printable", utf16(u"Code\tNom\tA\n"), "Code\tNom\tA\n"},
      {"seven characters are too few", utf16(u"RGA=FR0\n"),
       std::string("R\0G\0A\0=\0F\0R\0"
                   "0\0\n\0",
                   16)},
      {"a NUL elsewhere in the first line", std::string("Code;N\0\0om\r\n", 12),
       std::string("Code;N\0\0om\r\n", 12)},
      {"a letter outside ASCII in the first line",
       utf16(u"Soci\u00E9t\u00E9 g\u00E9n\u00E9rale\n"),
       utf16(u"Soci\u00E9t\u00E9 g\u00E9n\u00E9rale\n")},
      {"a mark saved again as letters in UTF-16",
       "\xFF\xFE" + utf16(u"\u00EF\u00BB\u00BF"
                          "1;A\n"),
       "1;A\n"},
      {"the same letters in a code page 1252 file stay",
       "\xEF\xBB"
       "a;\xBF\n",
       "\xEF\xBB"
       "a;\xBF\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With one byte a call, the first block takes many reads to fill, so the decision may not rest
    // on what a single read returned.
    for (const std::size_t chunk : {std::size_t{1}, c.file.size() + 1}) {
      SCOPED_TRACE(chunk);
      EXPECT_EQ(read_all(c.file, chunk, 4096), c.text);
    }
  }
}

TEST(InputDecoder, ReadErrorsArePassedOn) {
  for (const std::size_t fail_after : {0, 1, 4}) {
    // The file gives one byte a call, so the failure can fall before the mark, between its two
    // bytes, or after the mark and the first unit, 61 00.
    MemorySource memory{"\xFF\xFE" + utf16(u"abcdef"), 1, 0, fail_after};
    InputDecoder source = make_input_decoder(memory_source(memory));
    const ByteSource bytes = as_byte_source(source);
    char buffer[64];
    std::ptrdiff_t count = 0;
    // Text decoded before the failure may still come out; only the result that ends the loop
    // counts. A 0 there would pass a failed read off as the end of the input.
    while ((count = bytes.read(bytes.context, buffer, sizeof buffer)) > 0) {
    }
    EXPECT_EQ(count, -1);
  }
}

}  // namespace
