#include "run/cotconv.h"

int main(int argc, char** argv) { return run_cotconv(argc, argv); }
