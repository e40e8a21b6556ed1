#ifndef COTCONV_CONVERT_INPUT_DECODER_H
#define COTCONV_CONVERT_INPUT_DECODER_H

#include <cstddef>
#include <cstdint>

#include "convert/byte_stream.h"

namespace cotconv {

// An input as the line reader wants it: code page 1252 text. How it was
// saved is decided once, from its first block (the first read, as large as
// the reader asks for):
// - a spreadsheet's "Unicode text" export is UTF-16 little-endian and begins
//   with FF FE; FE FF begins big-endian UTF-16. Without a mark, a first line
//   of printable ASCII bytes (tabs included) each followed by 00, at least
//   eight of them up to its line end or the block's end, is UTF-16
//   little-endian, the mirror order big-endian. Either is handed out in code
//   page 1252, one byte per character, with '?' for a character outside that
//   code page or a lone surrogate, and an odd final byte ends it; U+00EF
//   U+00BB U+00BF at its start, a UTF-8 mark saved again as letters, is
//   dropped;
// - a spreadsheet's "CSV UTF-8" export begins with the UTF-8 mark (EF BB
//   BF), or, from LibreOffice on Linux, has none: a first block of valid
//   UTF-8 that holds one multi-byte character at least (a character cut by
//   the block's end counts as valid) reads as UTF-8 too. The mark is
//   dropped and the text handed out in code page 1252 as above, a byte that
//   begins no valid UTF-8 character giving '?', so that a no-break space (C2
//   A0) is the code page's A0 and no stray byte. A code page 1252 download
//   with an accented letter followed by a plain one is no valid UTF-8;
// - any other input passes through unchanged.
struct InputDecoder {
  ByteSource file;
  bool sniffed = false;       // the first block has been looked at
  bool utf16 = false;         // the input is UTF-16
  bool big_endian = false;    // with its high byte first
  bool utf8 = false;          // the input is UTF-8
  bool file_ended = false;    // the file has no more bytes
  bool has_odd_byte = false;  // half a code unit waits for its other half
  unsigned char odd_byte = 0;
  bool has_high_surrogate = false;  // waits for the low one after it
  // The start of a UTF-8 character that the next bytes end.
  unsigned char pending[3] = {};
  std::size_t pending_count = 0;
};

// A decoder reading `file` from its start. Each read asks for at least
// four bytes; the first one's size is the block the decision is made on.
InputDecoder make_input_decoder(ByteSource file);

// The decoded bytes as a ByteSource; `decoder` must outlive it. A read error
// of the file is passed on as -1.
ByteSource as_byte_source(InputDecoder& decoder);

}  // namespace cotconv

#endif
