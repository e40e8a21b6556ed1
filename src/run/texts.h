#ifndef COTCONV_RUN_TEXTS_H
#define COTCONV_RUN_TEXTS_H

#include <string_view>

// The six banner lines, each 69 characters and a line feed.
std::string_view banner_text();

// The help text, ending with a lone line feed.
std::string_view help_text();

// The reminder, on standard error, for an option that names a file: a shell
// expanded the mask.
std::string_view shell_hint();

// The reminder, on standard error, for options typed before the mask.
std::string_view mask_first_hint();

#endif
