#ifndef COTCONV_CONVERT_UTF16_SOURCE_H
#define COTCONV_CONVERT_UTF16_SOURCE_H

#include <cstdint>

#include "convert/byte_stream.h"

// An input as the line reader wants it. A spreadsheet's "Unicode text" export
// is UTF-16 little-endian and begins with FF FE: such an input is handed out
// in code page 1252, one byte per character, with '?' for a character
// outside that code page or a lone surrogate, and an odd final byte ends it.
// Any other input passes through unchanged, after a first read that looks at
// its first two bytes.
struct Utf16Source {
  ByteSource file;
  bool sniffed = false;       // the first two bytes have been looked at
  bool utf16 = false;         // they were FF FE
  bool file_ended = false;    // the file has no more bytes
  bool has_odd_byte = false;  // half a code unit waits for its other half
  unsigned char odd_byte = 0;
  bool has_high_surrogate = false;  // waits for the low one after it
};

// A source reading `file` from its start. Each read asks for at least two
// bytes.
Utf16Source make_utf16_source(ByteSource file);

// The source's bytes as a ByteSource; `source` must outlive it. A read error
// of the file is passed on as -1.
ByteSource as_byte_source(Utf16Source& source);

#endif
