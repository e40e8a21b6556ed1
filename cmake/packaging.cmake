# What the Debian package and the Windows zip share, then CPack itself.
# Included last, after debian-package.cmake or windows-zip.cmake has set
# the generator and what it packages.
set(CPACK_PACKAGE_NAME cotconv)
set(CPACK_PACKAGE_VENDOR "cotconv developers")
set(CPACK_PACKAGE_CONTACT "cotconv developers <dev@cotconv.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "convert stock quotation text files to the PRN quote format")
set(CPACK_PACKAGE_DESCRIPTION
    "cotconv converts end-of-day stock quotation files, daily files or index\n\
histories separated by tabs or semicolons, into the comma-separated PRN\n\
quote format that charting software imports. It checks every line and\n\
reports each rejected line with its number.")
set(CPACK_STRIP_FILES ON)
include(CPack)
