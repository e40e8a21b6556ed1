#ifndef COTCONV_RUN_TEXTS_H
#define COTCONV_RUN_TEXTS_H

#include <string_view>

// The six banner lines, each 69 characters and a line feed.
std::string_view banner_text();

// The help text, ending with a lone line feed.
std::string_view help_text();

#endif
