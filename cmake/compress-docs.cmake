# Run by CPack in the staging directory: compresses the manual pages, the
# changelog and the README (a document over 4 KB) as Debian does (gzip -9n:
# no name or time stamp, so the package is reproducible).
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.1"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/changelog"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/README.md")
foreach(page ${pages})
  execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip ${page} failed")
  endif()
endforeach()
