#ifndef COTCONV_RUN_NO_MATCH_H
#define COTCONV_RUN_NO_MATCH_H

#include <string_view>

#include "platform/platform.h"

namespace cotconv {

// Reports a mask that matched nothing: the no-match message on standard
// output, then on standard error where the enumeration looked (`directory`
// is the mask's directory part, `start` how the enumeration began, with
// the cause when the folder cannot be read) and what the user may have
// meant. Call it right after the enumeration, whose error it reads. Never
// fails.
void report_no_match(std::string_view mask, std::string_view directory,
                     EnumerationStart start);

}  // namespace cotconv

#endif
