#include "run/cotconv.h"

#ifdef _WIN32
// The mask must reach the program whole: the mingw runtime would otherwise
// expand its wildcards before main.
int _dowildcard = 0;
#endif

int main(int argc, char** argv) { return cotconv::run_cotconv(argc, argv); }
