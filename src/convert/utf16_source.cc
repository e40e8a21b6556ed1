#include "convert/utf16_source.h"

#include <cstring>

#include "convert/code_page.h"

namespace {

constexpr unsigned char kUnicodeMark[] = {0xFF, 0xFE};

bool is_high_surrogate(std::uint16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool is_low_surrogate(std::uint16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Converts the `size` UTF-16LE bytes at `data` in place, carrying a half
// code unit and a high surrogate over to the next call; returns the count of
// code page 1252 bytes. Each byte written lies before the code unit being
// read, so nothing is overwritten before it is read.
std::size_t convert_in_place(Utf16Source& source, char* data,
                             std::size_t size) {
  std::size_t written = 0;
  std::size_t at = 0;
  for (; at + 1 < size; at += 2) {
    const auto unit = static_cast<std::uint16_t>(
        static_cast<unsigned char>(data[at]) |
        static_cast<unsigned char>(data[at + 1]) << 8);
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

std::ptrdiff_t read_utf16(Utf16Source& source, char* buffer, std::size_t size) {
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

// Reads at least the first two bytes, unless the input is shorter, and
// tells from them how to read the rest.
std::ptrdiff_t read_start(Utf16Source& source, char* buffer, std::size_t size) {
  source.sniffed = true;
  std::size_t total = 0;
  while (total < sizeof kUnicodeMark) {
    const std::ptrdiff_t count =
        source.file.read(source.file.context, buffer + total, size - total);
    if (count < 0) return count;
    if (count == 0) break;
    total += static_cast<std::size_t>(count);
  }
  if (total < sizeof kUnicodeMark ||
      std::memcmp(buffer, kUnicodeMark, sizeof kUnicodeMark) != 0)
    return static_cast<std::ptrdiff_t>(total);
  source.utf16 = true;
  std::memmove(buffer, buffer + sizeof kUnicodeMark,
               total - sizeof kUnicodeMark);
  const std::size_t converted =
      convert_in_place(source, buffer, total - sizeof kUnicodeMark);
  // A count of 0 would read as the end of the input.
  return converted > 0 ? static_cast<std::ptrdiff_t>(converted)
                       : read_utf16(source, buffer, size);
}

std::ptrdiff_t read_source(void* context, char* buffer, std::size_t size) {
  auto& source = *static_cast<Utf16Source*>(context);
  if (!source.sniffed) return read_start(source, buffer, size);
  if (!source.utf16) return source.file.read(source.file.context, buffer, size);
  return read_utf16(source, buffer, size);
}

}  // namespace

Utf16Source make_utf16_source(ByteSource file) {
  Utf16Source source;
  source.file = file;
  return source;
}

ByteSource as_byte_source(Utf16Source& source) {
  return ByteSource{&source, read_source};
}
