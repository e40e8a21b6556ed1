#ifndef COTCONV_RUN_NAMES_H
#define COTCONV_RUN_NAMES_H

#include <string>
#include <string_view>

#include "convert/quote_date.h"

namespace cotconv {

// The leading piece of `mask` up to and including its last directory
// separator; empty when it has none.
std::string_view directory_part(std::string_view mask);

// `entry_name` with everything from its first '.' replaced by ".prn"; a name
// without '.' is taken unchanged.
std::string output_name_for(std::string_view entry_name);

// The date of a daily file from the first eight characters of its name,
// stored in `date`: false when they are not the digits of a calendar date
// YYYYMMDD from 19000101 to 20991231.
bool date_from_file_name(std::string_view entry_name, QuoteDate& date);

}  // namespace cotconv

#endif
