# manual_page(INPUT OUTPUT PLATFORM): the manual page INPUT as the manual of
# PLATFORM (posix or windows) reads: the lines between a comment line
# `.\" [PLATFORM]` and its `.\" [/PLATFORM]` are kept, without those two
# lines; those of the other platform are left out; @PROJECT_VERSION@ and the
# other @VARIABLES@ are replaced as configure_file does. Made when CMake
# configures, and again whenever INPUT changes.
#
# The text is handled whole, never as a CMake list: a page is full of ';'.
function(manual_page input output platform)
  if(platform STREQUAL "posix")
    set(other windows)
  elseif(platform STREQUAL "windows")
    set(other posix)
  else()
    message(FATAL_ERROR "manual_page: no platform '${platform}'")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${input})
  file(READ ${input} text)
  set(page "")
  # A marker is a whole line; the text before the first one, and between
  # blocks, is shared.
  while(TRUE)
    string(FIND "${text}" ".\\\" [" start)
    if(start EQUAL -1)
      string(APPEND page "${text}")
      break()
    endif()
    string(SUBSTRING "${text}" 0 ${start} shared)
    string(APPEND page "${shared}")
    string(SUBSTRING "${text}" ${start} -1 text)
    string(FIND "${text}" "\n" line_end)
    if(line_end EQUAL -1)
      message(FATAL_ERROR "${input}: a marker without its line end")
    endif()
    string(SUBSTRING "${text}" 0 ${line_end} marker)
    math(EXPR body_start "${line_end} + 1")
    string(SUBSTRING "${text}" ${body_start} -1 text)
    if(marker MATCHES "^\\.\\\\\" \\[(posix|windows)\\]$")
      set(block ${CMAKE_MATCH_1})
    else()
      message(FATAL_ERROR "${input}: '${marker}' opens no block "
                          "(only [posix] and [windows] do)")
    endif()
    set(closing ".\\\" [/${block}]\n")
    string(FIND "${text}" "${closing}" end)
    if(end EQUAL -1)
      message(FATAL_ERROR "${input}: [${block}] is never closed")
    endif()
    string(SUBSTRING "${text}" 0 ${end} body)
    string(FIND "${body}" ".\\\" [" nested)
    if(NOT nested EQUAL -1)
      message(FATAL_ERROR "${input}: a marker inside the [${block}] block")
    endif()
    if(block STREQUAL platform)
      string(APPEND page "${body}")
    endif()
    string(LENGTH "${closing}" closing_length)
    math(EXPR after "${end} + ${closing_length}")
    string(SUBSTRING "${text}" ${after} -1 text)
  endwhile()
  string(CONFIGURE "${page}" page @ONLY)
  # Written only when it changed, so that what is made from it is not made
  # again for nothing.
  file(WRITE ${output}.new "${page}")
  configure_file(${output}.new ${output} COPYONLY)
  file(REMOVE ${output}.new)
endfunction()
