#include "convert/input_decoder.h"

#include <cstring>
#include <string_view>

#include "text/code_page.h"

namespace cotconv {

namespace {

constexpr std::string_view kUnicodeMark = "\xFF\xFE";
constexpr std::string_view kBigEndianMark = "\xFE\xFF";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool is_high_surrogate(std::uint16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool is_low_surrogate(std::uint16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Converts the `size` UTF-16 bytes at `data` in place, carrying a half
// code unit and a high surrogate over to the next call; returns the count of
// code page 1252 bytes. Each byte written lies before the code unit being
// read, so nothing is overwritten before it is read.
std::size_t convert_in_place(InputDecoder& source, char* data,
                             std::size_t size) {
  std::size_t written = 0;
  std::size_t at = 0;
  for (; at + 1 < size; at += 2) {
    const auto first = static_cast<unsigned char>(data[at]);
    const auto second = static_cast<unsigned char>(data[at + 1]);
    const auto unit = static_cast<std::uint16_t>(
        source.big_endian ? first << 8 | second : first | second << 8);
    if (source.has_high_surrogate) {
      source.has_high_surrogate = false;
      data[written++] = '?';  // the pair, or the lone high surrogate
      if (is_low_surrogate(unit)) continue;
    }
    if (is_high_surrogate(unit)) {
      source.has_high_surrogate = true;
    } else if (is_low_surrogate(unit)) {
      data[written++] = '?';
    } else {
      data[written++] = static_cast<char>(cp1252_from_utf16(unit));
    }
  }
  source.has_odd_byte = at < size;
  if (source.has_odd_byte)
    source.odd_byte = static_cast<unsigned char>(data[at]);
  return written;
}

// The length of the UTF-8 character that `lead` begins, 0 for a byte that
// begins none; and the range its second byte must lie in, which keeps out
// overlong forms, surrogates and code points past U+10FFFF.
struct Utf8Lead {
  std::size_t length;
  unsigned char second_low;
  unsigned char second_high;
};

Utf8Lead utf8_lead(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

// How many of the `size` bytes at `data` (at least one, the first a lead)
// continue the character validly; `lead.length` when it is whole.
std::size_t utf8_valid_part(const unsigned char* data, std::size_t size,
                            Utf8Lead lead) {
  std::size_t valid = 1;
  for (; valid < lead.length && valid < size; ++valid) {
    const unsigned char low = valid == 1 ? lead.second_low : 0x80;
    const unsigned char high = valid == 1 ? lead.second_high : 0xBF;
    if (data[valid] < low || data[valid] > high) break;
  }
  return valid;
}

unsigned char cp1252_from_utf8(const unsigned char* data, std::size_t length) {
  if (length == 4) return '?';  // past the code units of one UTF-16 unit
  std::uint32_t code = data[0] & (length == 2 ? 0x1Fu : 0x0Fu);
  for (std::size_t i = 1; i < length; ++i) code = code << 6 | (data[i] & 0x3Fu);
  return cp1252_from_utf16(static_cast<std::uint16_t>(code));
}

// Converts the `size` UTF-8 bytes at `data` in place, keeping the start of a
// character cut by the end of the bytes for the next call, unless the file
// has ended; returns the count of code page 1252 bytes. A byte that begins
// no valid character, or a character cut short, gives one '?', and the
// bytes after it are read anew.
std::size_t convert_utf8_in_place(InputDecoder& source, char* data,
                                  std::size_t size) {
  auto* const bytes = reinterpret_cast<unsigned char*>(data);
  std::size_t written = 0;
  std::size_t at = 0;
  while (at < size) {
    if (bytes[at] < 0x80) {
      bytes[written++] = bytes[at++];
      continue;
    }
    const Utf8Lead lead = utf8_lead(bytes[at]);
    const std::size_t valid =
        lead.length == 0 ? 1 : utf8_valid_part(bytes + at, size - at, lead);
    if (valid == lead.length) {
      bytes[written++] = cp1252_from_utf8(bytes + at, lead.length);
    } else if (at + valid == size && !source.file_ended) {
      source.pending_count = valid;
      std::memcpy(source.pending, bytes + at, valid);
      return written;
    } else {
      bytes[written++] = '?';
    }
    at += valid;
  }
  source.pending_count = 0;
  return written;
}

// True when the `size` bytes at `bytes` are all ASCII, read as words.
bool is_ascii_run(const unsigned char* bytes, std::size_t size) {
  std::uint64_t any = 0;
  for (std::size_t at = 0; at < size; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + at, 8);
    any |= word;
  }
  return (any & 0x8080808080808080ULL) == 0;
}

// True when `block` is valid UTF-8 with one whole multi-byte character at
// least; a character that its end cuts counts as valid. Runs of ASCII are
// passed over 64 bytes at a time, then 16: the block is a whole file's
// text when the file is small, and is nearly always ASCII.
bool is_utf8_text(std::string_view block) {
  const auto* const bytes =
      reinterpret_cast<const unsigned char*>(block.data());
  const std::size_t size = block.size();
  bool multi_byte = false;
  std::size_t at = 0;
  while (at < size) {
    if (at + 64 <= size && is_ascii_run(bytes + at, 64)) {
      at += 64;
      continue;
    }
    if (at + 16 <= size && is_ascii_run(bytes + at, 16)) {
      at += 16;
      continue;
    }
    if (bytes[at] < 0x80) {
      ++at;
      continue;
    }
    const Utf8Lead lead = utf8_lead(bytes[at]);
    if (lead.length == 0) return false;
    const std::size_t valid = utf8_valid_part(bytes + at, size - at, lead);
    if (valid < lead.length) return at + valid == size && multi_byte;
    multi_byte = true;
    at += valid;
  }
  return multi_byte;
}

bool is_utf16_line_byte(char c) { return c == '\t' || (c >= 0x20 && c < 0x7F); }

// True when `block` begins with a line of UTF-16 whose every character is
// printable ASCII, at least eight of them, and which ends at a line end or
// with the block: `text_at` is 0 for the little-endian order, 1 for the
// big-endian one.
bool begins_with_utf16_line(std::string_view block, std::size_t text_at) {
  std::size_t characters = 0;
  for (std::size_t at = 0; at + 1 < block.size(); at += 2, ++characters) {
    const char c = block[at + text_at];
    if (block[at + 1 - text_at] != '\0') return false;
    if (c == '\r' || c == '\n') break;
    if (!is_utf16_line_byte(c)) return false;
  }
  return characters >= 8;
}

std::ptrdiff_t read_utf8(InputDecoder& source, char* buffer, std::size_t size) {
  for (;;) {
    std::size_t raw = source.pending_count;
    std::memcpy(buffer, source.pending, raw);
    source.pending_count = 0;
    if (!source.file_ended) {
      // A read asks for four bytes at least: one is left for the file.
      const std::ptrdiff_t count =
          source.file.read(source.file.context, buffer + raw, size - raw);
      if (count < 0) return count;
      source.file_ended = count == 0;
      raw += static_cast<std::size_t>(count);
    }
    if (raw == 0) return 0;
    const std::size_t converted = convert_utf8_in_place(source, buffer, raw);
    if (converted > 0) return static_cast<std::ptrdiff_t>(converted);
  }
}

std::ptrdiff_t read_utf16(InputDecoder& source, char* buffer,
                          std::size_t size) {
  for (;;) {
    if (source.file_ended) {
      // An odd final byte is no character: it ends the input.
      if (!source.has_high_surrogate) return 0;
      source.has_high_surrogate = false;
      buffer[0] = '?';
      return 1;
    }
    std::size_t raw = 0;
    if (source.has_odd_byte) buffer[raw++] = static_cast<char>(source.odd_byte);
    // At most one byte out for each two in, and one more for a surrogate
    // left from the read before: the converted bytes fit in `size`.
    const std::ptrdiff_t count =
        source.file.read(source.file.context, buffer + raw, size - raw);
    if (count < 0) return count;
    source.file_ended = count == 0;
    raw += static_cast<std::size_t>(count);
    const std::size_t converted = convert_in_place(source, buffer, raw);
    if (converted > 0) return static_cast<std::ptrdiff_t>(converted);
  }
}

// Reads the first block, the whole of `size` unless the input is shorter,
// and decides from it how to read the input.
std::ptrdiff_t read_start(InputDecoder& source, char* buffer,
                          std::size_t size) {
  source.sniffed = true;
  std::size_t total = 0;
  while (total < size) {
    const std::ptrdiff_t count =
        source.file.read(source.file.context, buffer + total, size - total);
    if (count < 0) return count;
    if (count == 0) {
      source.file_ended = true;
      break;
    }
    total += static_cast<std::size_t>(count);
  }
  const std::string_view start(buffer, total);
  std::size_t mark = 0;
  if (start.starts_with(kUnicodeMark) || start.starts_with(kBigEndianMark)) {
    source.utf16 = true;
    source.big_endian = start.starts_with(kBigEndianMark);
    mark = kUnicodeMark.size();
  } else if (start.starts_with(kUtf8Mark)) {
    source.utf8 = true;
    mark = kUtf8Mark.size();
  } else if (begins_with_utf16_line(start, 0)) {
    source.utf16 = true;
  } else if (begins_with_utf16_line(start, 1)) {
    source.utf16 = source.big_endian = true;
  } else {
    source.utf8 = is_utf8_text(start);
  }
  if (mark != 0) std::memmove(buffer, buffer + mark, total - mark);
  std::size_t decoded = total - mark;
  if (source.utf16) {
    decoded = convert_in_place(source, buffer, decoded);
    // A UTF-8 mark read as three letters and saved again in UTF-16.
    if (std::string_view(buffer, decoded).starts_with(kUtf8Mark)) {
      decoded -= kUtf8Mark.size();
      std::memmove(buffer, buffer + kUtf8Mark.size(), decoded);
    }
  }
  if (source.utf8) decoded = convert_utf8_in_place(source, buffer, decoded);
  if (decoded > 0) return static_cast<std::ptrdiff_t>(decoded);
  // A count of 0 would read as the end of the input: what follows the mark
  // is read, or the end found, as any later read does it.
  if (source.utf16) return read_utf16(source, buffer, size);
  if (source.utf8) return read_utf8(source, buffer, size);
  return source.file_ended
             ? 0
             : source.file.read(source.file.context, buffer, size);
}

std::ptrdiff_t read_source(void* context, char* buffer, std::size_t size) {
  auto& source = *static_cast<InputDecoder*>(context);
  if (!source.sniffed) return read_start(source, buffer, size);
  if (source.utf16) return read_utf16(source, buffer, size);
  if (source.utf8) return read_utf8(source, buffer, size);
  return source.file.read(source.file.context, buffer, size);
}

}  // namespace

InputDecoder make_input_decoder(ByteSource file) {
  InputDecoder decoder;
  decoder.file = file;
  return decoder;
}

ByteSource as_byte_source(InputDecoder& decoder) {
  return ByteSource{&decoder, read_source};
}

}  // namespace cotconv
