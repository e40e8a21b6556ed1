#include "run/own_log.h"

#include "run/console.h"
#include "run/texts.h"

namespace cotconv {

FileIdentity* identity_wanted(const StreamFiles& streams,
                              FileIdentity& identity) {
  return streams.output_is_file || streams.error_is_file ? &identity : nullptr;
}

bool is_own_log(const StreamFiles& streams, const FileIdentity& identity,
                std::string_view input_path) {
  const bool own = (streams.output_is_file && identity == streams.output) ||
                   (streams.error_is_file && identity == streams.error);
  if (own) print_out({skip_text(input_path, Skip::OwnLog)});
  return own;
}

}  // namespace cotconv
