#ifndef COTCONV_RUN_CONSOLE_H
#define COTCONV_RUN_CONSOLE_H

#include <initializer_list>
#include <string_view>

#include "convert/byte_stream.h"

// Prints the pieces, one after the other, on standard output.
void print_out(std::initializer_list<std::string_view> pieces);

// Sends what standard output holds on its way, so that an interrupt that
// ends the process finds it written.
void flush_out();

// Prints the pieces on standard error, after what standard output holds, so
// that both keep their order when they share a file.
void print_err(std::initializer_list<std::string_view> pieces);

// A sink that writes to standard error as print_err does.
ByteSink diagnostics_sink();

// Flushes both streams. False when either could not be written.
bool finish_console();

#endif
