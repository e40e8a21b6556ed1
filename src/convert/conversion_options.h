#ifndef COTCONV_CONVERT_CONVERSION_OPTIONS_H
#define COTCONV_CONVERT_CONVERSION_OPTIONS_H

namespace cotconv {

// What the conversion needs of the command line.
struct ConversionOptions {
  bool history_layout = false;  // option i
  bool with_period = true;      // option p turns it off
  bool x_prefix = false;        // option x
};

}  // namespace cotconv

#endif
