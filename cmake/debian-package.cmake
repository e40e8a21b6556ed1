# The Linux installation and its Debian package: the program in bin, the
# manual page, and Debian's documentation directory with the copyright file
# in the machine-readable format, made from LICENSE, the changelog of a
# native package, the README and the examples, under the names Debian
# expects. Included by the top-level CMakeLists.txt after the targets.
include(GNUInstallDirs)
install(TARGETS cotconv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/cotconv.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
add_custom_command(
  OUTPUT copyright
  COMMAND ${CMAKE_COMMAND} -DLICENSE=${CMAKE_CURRENT_SOURCE_DIR}/LICENSE
          -DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/copyright
          -P ${CMAKE_CURRENT_LIST_DIR}/debian-copyright.cmake
  DEPENDS LICENSE ${CMAKE_CURRENT_LIST_DIR}/debian-copyright.cmake VERBATIM)
add_custom_target(debian_copyright ALL
                  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/copyright)
configure_file(doc/changelog.in changelog @ONLY)
set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/cotconv)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright
              ${CMAKE_CURRENT_BINARY_DIR}/changelog README.md
        DESTINATION ${doc_dir})
install(DIRECTORY examples DESTINATION ${doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# Debian ships its manual pages and changelogs compressed.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/compress-docs.cmake)
if(CMAKE_CROSSCOMPILING)
  # dpkg-shlibdeps knows only the host's libraries: the dependencies that it
  # finds for the host build.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6 (>= 2.34), libgcc-s1 (>= 3.3.1), libstdc++6 (>= 5)")
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
  else()
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${CMAKE_SYSTEM_PROCESSOR})
  endif()
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
