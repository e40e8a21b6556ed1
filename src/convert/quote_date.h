#ifndef COTCONV_CONVERT_QUOTE_DATE_H
#define COTCONV_CONVERT_QUOTE_DATE_H

#include <cstdint>

// A quotation date as its text gave it; no range is checked.
struct QuoteDate {
  std::int32_t year = 0;
  std::int32_t month = 0;
  std::int32_t day = 0;
};

#endif
