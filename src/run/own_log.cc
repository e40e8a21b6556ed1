/*
 * Matches an opened input against the files behind standard output and error, printing the skip
 * message on a match.
 */
#include "run/own_log.h"

#include "run/console.h"
#include "run/texts.h"

namespace cotconv {

bool log_check_wanted(const StreamFiles& streams) {
  return streams.output_is_file || streams.error_is_file;
}

bool is_own_log(const StreamFiles& streams, const InputStatus& input,
                std::string_view input_path) {
  // Unless the identity is known and the stream is a file, equality proves nothing.
  const bool own =
      input.identity_known &&
      ((streams.output_is_file && input.identity == streams.output) ||
       (streams.error_is_file && input.identity == streams.error));
  if (own) print_out({skip_text(input_path, Skip::OwnLog)});
  return own;
}

}  // namespace cotconv
