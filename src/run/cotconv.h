#ifndef COTCONV_RUN_COTCONV_H
#define COTCONV_RUN_COTCONV_H

namespace cotconv {

// The whole program: banner, command line, batch. Returns the exit status:
// 0 when every matching entry was converted or help was asked for; 2 with
// no argument or after an unknown option; 1 for every other end (no match,
// an entry skipped or not converted) and when a console stream could not be
// written.
int run_cotconv(int argc, const char* const* argv);

}  // namespace cotconv

#endif
