#ifndef COTCONV_RUN_CONSOLE_H
#define COTCONV_RUN_CONSOLE_H

#include <initializer_list>
#include <string_view>

#include "convert/byte_stream.h"

namespace cotconv {

// Prints the pieces, one after the other, on standard output.
void print_out(std::initializer_list<std::string_view> pieces);

// Sends what standard output holds on its way, so that an interrupt that
// ends the process finds it written.
void flush_out();

// Prints the pieces on standard error, after what standard output holds, so
// that both keep their order when they share a file; when both lead through
// one open file, the pieces join standard output's buffer instead, to go
// with its next flush.
void print_err(std::initializer_list<std::string_view> pieces);

// A sink that writes to standard error as print_err does.
ByteSink diagnostics_sink();

// True when the program's own accented letters are to be written in UTF-8
// rather than as single bytes of code page 1252: a POSIX terminal or file in
// a UTF-8 locale. Decided at the first call, from the environment's locale.
bool own_letters_in_utf8();

// Ends the final count's line when a shell prompt would otherwise stick to
// it (a POSIX terminal); a file or a pipe keeps the count's bytes as they
// are. Never fails; a lost line feed is counted as finish_console counts.
void end_count_line();

// Empties what was typed before (an Enter pressed during a long run), then
// asks, on standard output, for Enter before the window closes, and waits
// for a line (or the end) of standard input.
void pause_before_closing();

// Flushes both streams. False when either could not be written.
bool finish_console();

}  // namespace cotconv

#endif
