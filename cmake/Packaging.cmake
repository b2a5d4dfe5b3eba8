# The Debian package, built by CPack from the install rules of cmake/Install.cmake:
#   cmake -S . -B build-pkg -DCMAKE_INSTALL_PREFIX=/usr && cmake --build build-pkg
#   cd build-pkg && cpack            (or simply: make package)
# One package, qarnolog, holds the library, its development files and the tools. Its
# dependencies come from dpkg-shlibdeps, its shlibs file from CPack.
if(WIN32)  # the Windows build ships a folder (make windows), not these
  return()
endif()
set(QARNOLOG_PACKAGE_MAINTAINER "QarnoLog maintainers <maintainers@qarnolog.org>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qarnolog)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "QarnoLog developers")
set(CPACK_PACKAGE_CONTACT ${QARNOLOG_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "protocol-log viewer for QARNO instant-messaging hosts")
set(CPACK_PACKAGE_DESCRIPTION
    "QarnoLog shows the packets (BEX) a QARNO host program sends and receives in log
windows: one tab per connection, a packet list with filter and find, a tree of
named fields beside a hex dump of each packet, and pcapng capture files.
.
This package holds the shared library hosts load (libQarnoLog.so.0), its C
header, pkg-config file and CMake package, and the tools qarnolog-view
(capture-file viewer), qarnolog-dissect (command-line dissector) and
qarnolog-demo (a sample host).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QARNOLOG_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The dynamic loader's cache is refreshed by dpkg's ldconfig trigger. (CPack also writes
# postinst and postrm scripts that call ldconfig; they are redundant but harmless.)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/doc/debian/triggers)

# Debian's documentation files: the copyright and the changelog (gzipped, without a time
# stamp). The changelog's newest entry must name this version.
file(STRINGS ${PROJECT_SOURCE_DIR}/doc/debian/changelog qarnolog_changelog_head LIMIT_COUNT 1)
if(NOT qarnolog_changelog_head MATCHES "^qarnolog \\(${PROJECT_VERSION}\\) ")
  message(WARNING "doc/debian/changelog has no entry for ${PROJECT_VERSION} at its top: add one")
endif()
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/install/changelog.gz
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/install
                   COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/doc/debian/changelog >
                           ${PROJECT_BINARY_DIR}/install/changelog.gz
                   DEPENDS ${PROJECT_SOURCE_DIR}/doc/debian/changelog VERBATIM)
add_custom_target(qarnolog_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/install/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/doc/debian/copyright
              ${PROJECT_BINARY_DIR}/install/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/qarnolog)

include(CPack)
