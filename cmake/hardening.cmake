# Debian's hardening flags, as dpkg-buildflags gives them to every package:
# stack protector, _FORTIFY_SOURCE, format checks, full RELRO with BIND_NOW
# (PIE is the compiler's default). The build type keeps its own -O and -g.
# A cross build asks for the flags of its target's Debian architecture.
find_program(COTCONV_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
set(host_arch_setting)
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
  set(host_arch_setting DEB_HOST_ARCH=arm64)
elseif(CMAKE_CROSSCOMPILING)
  set(host_arch_setting DEB_HOST_ARCH=${CMAKE_SYSTEM_PROCESSOR})
endif()
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            "DEB_CXXFLAGS_MAINT_STRIP=-g -O2" ${host_arch_setting}
            ${COTCONV_DPKG_BUILDFLAGS} --get ${kind}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  if(kind STREQUAL "LDFLAGS")
    add_link_options(${flags})
  else()
    add_compile_options(${flags})
  endif()
  message(STATUS "Hardening ${kind}: ${flags}")
endforeach()
