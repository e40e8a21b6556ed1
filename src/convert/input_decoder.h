#ifndef COTCONV_CONVERT_INPUT_DECODER_H
#define COTCONV_CONVERT_INPUT_DECODER_H

#include <cstddef>
#include <cstdint>

#include "convert/byte_stream.h"

namespace cotconv {

// An input as the line reader wants it: code page 1252 text. Its first bytes
// may be a byte-order mark, which says how it was saved; the decoder handles
// each one:
// - a spreadsheet's "Unicode text" export is UTF-16 little-endian and begins
//   with FF FE: it is handed out in code page 1252, one byte per character,
//   with '?' for a character outside that code page or a lone surrogate, and
//   an odd final byte ends it;
// - a spreadsheet's "CSV UTF-8" export begins with the UTF-8 mark (EF BB
//   BF): the mark is dropped and the text handed out in code page 1252 as
//   above, a byte that begins no valid UTF-8 character giving '?', so that
//   a no-break space (C2 A0) is the code page's A0 and no stray byte;
// - any other input passes through unchanged.
struct InputDecoder {
  ByteSource file;
  bool sniffed = false;       // the first bytes have been looked at
  bool utf16 = false;         // they were FF FE
  bool utf8 = false;          // they were EF BB BF
  bool file_ended = false;    // the file has no more bytes
  bool has_odd_byte = false;  // half a code unit waits for its other half
  unsigned char odd_byte = 0;
  bool has_high_surrogate = false;  // waits for the low one after it
  // The start of a UTF-8 character that the next bytes end.
  unsigned char pending[3] = {};
  std::size_t pending_count = 0;
};

// A decoder reading `file` from its start. Each read asks for at least
// four bytes.
InputDecoder make_input_decoder(ByteSource file);

// The decoded bytes as a ByteSource; `decoder` must outlive it. A read error
// of the file is passed on as -1.
ByteSource as_byte_source(InputDecoder& decoder);

}  // namespace cotconv

#endif
