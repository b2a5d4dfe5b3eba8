# What `cmake --install` puts where, on Linux: the library with its SONAME links, the header, a
# pkg-config file and a CMake package for host authors; the tools with their manuals, the
# viewer's desktop entry and icons; the README. Included last by the top-level CMakeLists.txt,
# so every target it names exists.

# The tools say which release they belong to (--version), on every system.
foreach(tool qarnolog-dissect qarnolog-demo)
  if(TARGET ${tool})
    target_compile_definitions(${tool} PRIVATE QARNOLOG_VERSION="${PROJECT_VERSION}")
  endif()
endforeach()

if(WIN32)  # the Windows build ships a folder (make windows), not these
  return()
endif()
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The package's own folder under share/doc, named like the Debian package.
set(QARNOLOG_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/qarnolog)
set(QARNOLOG_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/QarnoLog)

if(TARGET QarnoLog)
  # Installed in its system folder, the library keeps the window layouts in the user's
  # configuration folder instead of beside itself (see src/host/library_path.h).
  set_source_files_properties(${PROJECT_SOURCE_DIR}/src/host/library_path.cpp
                              DIRECTORY ${PROJECT_SOURCE_DIR}/src/host
                              PROPERTIES COMPILE_DEFINITIONS
                                         QARNOLOG_INSTALLED_LIBDIR="${CMAKE_INSTALL_FULL_LIBDIR}")
  # libQarnoLog.so.0.1, SONAME libQarnoLog.so.0. The major number changes when a record or a
  # function of the header changes incompatibly.
  set_target_properties(QarnoLog PROPERTIES VERSION ${PROJECT_VERSION}
                                            SOVERSION ${PROJECT_VERSION_MAJOR})
  # A shared library is mapped, not executed: installed without execute bits, as Debian ships
  # them.
  install(TARGETS QarnoLog EXPORT QarnoLogTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
                  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
          INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/include/qarnolog/qarnolog.h
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qarnolog)

  # CMake package: QarnoLog::QarnoLog to link against, QarnoLog_LIBRARY and QarnoLog_SONAME for
  # hosts that dlopen the library. Relocatable: every path is found from the file's own place.
  install(EXPORT QarnoLogTargets NAMESPACE QarnoLog:: DESTINATION ${QARNOLOG_INSTALL_CMAKEDIR})
  configure_package_config_file(
    ${CMAKE_CURRENT_LIST_DIR}/QarnoLogConfig.cmake.in
    ${PROJECT_BINARY_DIR}/install/QarnoLogConfig.cmake
    INSTALL_DESTINATION ${QARNOLOG_INSTALL_CMAKEDIR}
    PATH_VARS CMAKE_INSTALL_INCLUDEDIR CMAKE_INSTALL_LIBDIR)
  # 0.x releases make no promise to each other; from 1.0 on, a newer minor release serves.
  if(PROJECT_VERSION_MAJOR EQUAL 0)
    set(qarnolog_compatibility SameMinorVersion)
  else()
    set(qarnolog_compatibility SameMajorVersion)
  endif()
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/install/QarnoLogConfigVersion.cmake
                                   COMPATIBILITY ${qarnolog_compatibility})
  install(FILES ${PROJECT_BINARY_DIR}/install/QarnoLogConfig.cmake
                ${PROJECT_BINARY_DIR}/install/QarnoLogConfigVersion.cmake
          DESTINATION ${QARNOLOG_INSTALL_CMAKEDIR})

  # pkg-config: the prefix is only known when installing (cmake --install --prefix, CPack), so
  # the file is written then.
  install(CODE "
    set(QARNOLOG_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
    set(PROJECT_VERSION \"${PROJECT_VERSION}\")
    set(QARNOLOG_PC_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
    set(QARNOLOG_PC_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
    set(QARNOLOG_SONAME \"libQarnoLog.so.${PROJECT_VERSION_MAJOR}\")
    foreach(dir QARNOLOG_PC_LIBDIR QARNOLOG_PC_INCLUDEDIR)
      if(NOT IS_ABSOLUTE \"\${\${dir}}\")
        set(\${dir} \"\\\${prefix}/\${\${dir}}\")
      endif()
    endforeach()
    configure_file(\"${CMAKE_CURRENT_LIST_DIR}/qarnolog.pc.in\"
                   \"${PROJECT_BINARY_DIR}/install/qarnolog.pc\" @ONLY)
  ")
  install(FILES ${PROJECT_BINARY_DIR}/install/qarnolog.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endif()

# The tools and their manuals, gzipped as man-db and Debian expect (-n: no name or time stamp,
# so that two builds give the same bytes).
set(qarnolog_manuals)
foreach(tool qarnolog-dissect qarnolog-demo qarnolog-view)
  if(NOT TARGET ${tool})
    continue()
  endif()
  install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(page ${PROJECT_SOURCE_DIR}/doc/man/${tool}.1)
  set(gzipped ${PROJECT_BINARY_DIR}/install/man/${tool}.1.gz)
  add_custom_command(OUTPUT ${gzipped}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/install/man
                     COMMAND gzip -9n -c ${page} > ${gzipped}
                     DEPENDS ${page} VERBATIM)
  list(APPEND qarnolog_manuals ${gzipped})
  install(FILES ${gzipped} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(qarnolog_manuals ALL DEPENDS ${qarnolog_manuals})

# The viewer in the desktop's menus: its entry and the window icon (resources/1001.ico) as PNG,
# enlarged pixel for pixel for the bigger sizes.
if(TARGET qarnolog-view)
  install(FILES ${PROJECT_SOURCE_DIR}/doc/desktop/qarnolog-view.desktop
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
  foreach(size 16 32 48)
    install(FILES ${PROJECT_SOURCE_DIR}/doc/desktop/qarnolog-view-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps
            RENAME qarnolog-view.png)
  endforeach()
endif()

install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${QARNOLOG_INSTALL_DOCDIR})
