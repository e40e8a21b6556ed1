# The Windows zip. A Windows user has no man: the manual as a page to open,
# and texts in the code page and the line ends that Notepad shows right (the
# LISEZMOI, the licence and the notices of the runtimes linked into the
# .exe), next to the program and the examples. Included by the top-level
# CMakeLists.txt after the targets and manual_page().
find_program(COTCONV_MANDOC mandoc REQUIRED)
find_program(COTCONV_ICONV iconv REQUIRED)
# The page for the command prompt, in French for its readers, self-contained
# (mandoc puts its style in the page) and in ASCII, every other character as
# a reference, so that the UTF-8 it declares holds whatever opens it.
manual_page(${CMAKE_CURRENT_SOURCE_DIR}/doc/cotconv.1
            ${CMAKE_CURRENT_BINARY_DIR}/cotconv-windows.1 windows)
add_custom_command(
  OUTPUT cotconv.html
  COMMAND ${COTCONV_MANDOC} -T html
          ${CMAKE_CURRENT_BINARY_DIR}/cotconv-windows.1 > cotconv.html.tmp
  COMMAND sed -e "s/^<html>$/<html lang=\"fr\">/"
          -e "s|<title>COTCONV(1)</title>|<title>cotconv - manuel</title>|"
          cotconv.html.tmp > cotconv.html
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/cotconv-windows.1 VERBATIM)

# windows_text(OUTPUT INPUT): INPUT, in UTF-8, in code page 1252 with CR LF.
set(windows_texts)
function(windows_text output input)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${COTCONV_ICONV} -f UTF-8 -t CP1252//TRANSLIT ${input}
            > ${output}.tmp
    COMMAND sed "s/$/\\r/" ${output}.tmp > ${output}
    DEPENDS ${input} VERBATIM)
  set(windows_texts ${windows_texts} ${CMAKE_CURRENT_BINARY_DIR}/${output}
      PARENT_SCOPE)
endfunction()
# LISEZMOI names the zip's folder, which carries the version.
configure_file(doc/LISEZMOI.txt LISEZMOI.utf8.txt @ONLY)
windows_text(LISEZMOI.txt ${CMAKE_CURRENT_BINARY_DIR}/LISEZMOI.utf8.txt)
windows_text(LICENSE.txt ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
# The .exe links libstdc++, libgcc, the mingw-w64 runtime and winpthreads
# statically: their notices, as the toolchain's Debian packages give them.
find_file(COTCONV_GCC_RUNTIME_NOTICE copyright
          PATHS /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_file(COTCONV_MINGW_RUNTIME_NOTICE copyright
          PATHS /usr/share/doc/mingw-w64-x86-64-dev
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/licences)
windows_text(licences/libstdc++-libgcc.txt ${COTCONV_GCC_RUNTIME_NOTICE})
windows_text(licences/mingw-w64-winpthreads.txt
             ${COTCONV_MINGW_RUNTIME_NOTICE})
add_custom_target(windows_manual ALL
                  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/cotconv.html
                          ${windows_texts})

install(TARGETS cotconv RUNTIME DESTINATION .)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/LISEZMOI.txt
              ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt
              ${CMAKE_CURRENT_BINARY_DIR}/cotconv.html DESTINATION .)
install(DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/licences DESTINATION .
        FILES_MATCHING PATTERN "*.txt")
install(DIRECTORY examples DESTINATION .)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME "cotconv-${PROJECT_VERSION}-windows-x86_64")
