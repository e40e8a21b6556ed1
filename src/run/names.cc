#include "run/names.h"

#include "convert/leading_number.h"
#include "platform/platform.h"

std::string_view directory_part(std::string_view mask) {
  const std::size_t last = mask.find_last_of(directory_separators());
  return last == std::string_view::npos ? std::string_view()
                                        : mask.substr(0, last + 1);
}

std::string output_name_for(std::string_view entry_name) {
  std::string name(entry_name.substr(0, entry_name.find('.')));
  if (name.size() < entry_name.size()) name += ".prn";
  return name;
}

QuoteDate date_from_file_name(std::string_view entry_name) {
  return QuoteDate{leading_number(text_piece(entry_name, 0, 4)),
                   leading_number(text_piece(entry_name, 4, 2)),
                   leading_number(text_piece(entry_name, 6, 2))};
}
