# Makes a fresh Wine prefix: cmake -DWINE=... -DPREFIX=... -P make_wine_prefix.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${WINE} wineboot --init
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "wineboot failed: ${result}")
endif()
execute_process(COMMAND ${WINE} cmd /c exit RESULT_VARIABLE result
                OUTPUT_QUIET ERROR_QUIET)
