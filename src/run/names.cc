/*
 * Cuts masks and entry names as text to get folder, output name and date.
 */
#include "run/names.h"

#include "platform/platform.h"

namespace cotconv {

std::string_view directory_part(std::string_view mask) {
  const std::size_t last = mask.find_last_of(directory_separators());
  return last == std::string_view::npos ? std::string_view()
                                        : mask.substr(0, last + 1);
}

std::string output_name_for(std::string_view entry_name) {
  std::string name(entry_name.substr(0, entry_name.find('.')));
  // Without a '.', npos kept the whole name, so sizes match; "a.b.txt" gives "a.prn".
  if (name.size() < entry_name.size()) name += ".prn";
  return name;
}

bool date_from_file_name(std::string_view entry_name, QuoteDate& date) {
  // substr clamps, so a shorter name passes whole.
  return date_from_digits(entry_name.substr(0, 8), date);
}

}  // namespace cotconv
