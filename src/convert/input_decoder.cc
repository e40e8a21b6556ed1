#include "convert/input_decoder.h"

#include <cstring>
#include <string_view>

#include "convert/code_page.h"

namespace cotconv {

namespace {

constexpr std::string_view kUnicodeMark = "\xFF\xFE";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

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
std::size_t convert_in_place(InputDecoder& source, char* data,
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

// Reads at least the first three bytes, unless the input is shorter, and
// tells from them how to read the rest.
std::ptrdiff_t read_start(InputDecoder& source, char* buffer,
                          std::size_t size) {
  source.sniffed = true;
  std::size_t total = 0;
  while (total < kUtf8Mark.size() && total < size) {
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
  if (start.starts_with(kUnicodeMark)) {
    source.utf16 = true;
    mark = kUnicodeMark.size();
  } else if (start.starts_with(kUtf8Mark)) {
    mark = kUtf8Mark.size();
  }
  std::memmove(buffer, buffer + mark, total - mark);
  std::size_t decoded = total - mark;
  if (source.utf16) decoded = convert_in_place(source, buffer, decoded);
  if (decoded > 0) return static_cast<std::ptrdiff_t>(decoded);
  // A count of 0 would read as the end of the input: what follows the mark
  // is read, or the end found, as any later read does it.
  if (source.utf16) return read_utf16(source, buffer, size);
  return source.file_ended
             ? 0
             : source.file.read(source.file.context, buffer, size);
}

std::ptrdiff_t read_source(void* context, char* buffer, std::size_t size) {
  auto& source = *static_cast<InputDecoder*>(context);
  if (!source.sniffed) return read_start(source, buffer, size);
  if (!source.utf16) return source.file.read(source.file.context, buffer, size);
  return read_utf16(source, buffer, size);
}

}  // namespace

InputDecoder make_input_decoder(ByteSource file) {
  InputDecoder source;
  source.file = file;
  return source;
}

ByteSource as_byte_source(InputDecoder& source) {
  return ByteSource{&source, read_source};
}

}  // namespace cotconv
