# SPDX-License-Identifier: MIT
# The installed SDK. The module and every module it loads live in one private directory,
# ${libdir}/presetsbar: the module finds its siblings beside itself or through the directory
# table the host hands it, and the resource manager finds its language packs beside itself.
# Every binary there carries the RPATH $ORIGIN, so they find each other wherever the
# directory is. Hosts link the toolkit, the kernel and C runtime stand-ins and the foundation
# archive from the same directory; the headers go to ${includedir}/presetsbar, laid out as the
# sources include each other ("host/HostServices.h", "foundation/ByteString.h").
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(PB_SDK_VERSION ${PROJECT_VERSION})
set(PB_INSTALL_MODULEDIR ${CMAKE_INSTALL_LIBDIR}/presetsbar)
set(PB_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/presetsbar)
set(PB_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/PresetsBar)
set(PB_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/presetsbar)

# ---- Runtime: the module, its siblings and the language packs ---------------------------------
foreach(library kqcrt kqkernel kqgu3260 kqrs3260 yrse3260)
  if(TARGET ${library})
    install(TARGETS ${library}
            LIBRARY DESTINATION ${PB_INSTALL_MODULEDIR} COMPONENT Runtime)
  endif()
endforeach()
get_property(pb_packs GLOBAL PROPERTY PB_LANGUAGE_PACKS)
if(pb_packs)
  install(FILES ${pb_packs} DESTINATION ${PB_INSTALL_MODULEDIR} COMPONENT Runtime)
endif()

# ---- The reference host -------------------------------------------------------------------------
# The host loads the module from its own directory (the executable's real path), so it lives in
# the private directory and the command in ${bindir} is a relative link to it.
if(TARGET refhost)
  install(TARGETS refhost RUNTIME DESTINATION ${PB_INSTALL_MODULEDIR} COMPONENT RefHost)
  file(RELATIVE_PATH pb_refhost_target ${CMAKE_INSTALL_FULL_BINDIR}
       ${CMAKE_INSTALL_PREFIX}/${PB_INSTALL_MODULEDIR}/refhost)
  set(pb_link_dir ${CMAKE_BINARY_DIR}/install-links)
  file(MAKE_DIRECTORY ${pb_link_dir})
  file(CREATE_LINK ${pb_refhost_target} ${pb_link_dir}/refhost SYMBOLIC)
  install(FILES ${pb_link_dir}/refhost DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT RefHost)
endif()

# ---- Development: headers, the foundation archive, CMake package, pkg-config -----------------
install(DIRECTORY ${PROJECT_SOURCE_DIR}/host/ DESTINATION ${PB_INSTALL_INCLUDEDIR}/host
        COMPONENT Development FILES_MATCHING PATTERN "*.h")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/foundation/ DESTINATION ${PB_INSTALL_INCLUDEDIR}/foundation
        COMPONENT Development FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_SOURCE_DIR}/platform/kernel/kqkernel.h
        DESTINATION ${PB_INSTALL_INCLUDEDIR}/platform/kernel COMPONENT Development)
install(FILES ${PROJECT_SOURCE_DIR}/platform/crt/kqcrt.h
        DESTINATION ${PB_INSTALL_INCLUDEDIR}/platform/crt COMPONENT Development)
if(TARGET kqgu3260)
  # What a host built on the same widgets needs to hand the module its windows and fonts.
  install(FILES ${PROJECT_SOURCE_DIR}/platform/toolkit/QtBridge.h
          DESTINATION ${PB_INSTALL_INCLUDEDIR}/platform/toolkit COMPONENT Development)
endif()
# A host keeps the store's records and lists in the shared layouts, so it links the same code.
install(TARGETS pb_foundation ARCHIVE DESTINATION ${PB_INSTALL_MODULEDIR} COMPONENT Development)

configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/PresetsBarConfig.cmake.in
  ${CMAKE_BINARY_DIR}/sdk/PresetsBarConfig.cmake
  INSTALL_DESTINATION ${PB_INSTALL_CMAKEDIR}
  PATH_VARS PB_INSTALL_MODULEDIR PB_INSTALL_INCLUDEDIR PB_INSTALL_DATADIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/sdk/PresetsBarConfigVersion.cmake
                                 VERSION ${PB_SDK_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/sdk/PresetsBarConfig.cmake
              ${CMAKE_BINARY_DIR}/sdk/PresetsBarConfigVersion.cmake
        DESTINATION ${PB_INSTALL_CMAKEDIR} COMPONENT Development)

# Without the toolkit (a build without Qt) the package offers the host interfaces alone.
if(TARGET kqgu3260)
  set(pb_pc_requires "Requires: Qt6Widgets")
  set(pb_pc_toolkit "-lkqgu3260 ")
else()
  set(pb_pc_requires "")
  set(pb_pc_toolkit "")
endif()
# The pkg-config file names absolute paths, so it is written for the prefix the install goes
# to, which `cmake --install --prefix` may change after configuring.
install(CODE "
  set(PB_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  set(PB_PC_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
  set(PB_PC_INCLUDEDIR \"${PB_INSTALL_INCLUDEDIR}\")
  set(PB_PC_MODULEDIR \"${PB_INSTALL_MODULEDIR}\")
  set(PB_SDK_VERSION \"${PB_SDK_VERSION}\")
  set(PB_PC_REQUIRES \"${pb_pc_requires}\")
  set(PB_PC_TOOLKIT \"${pb_pc_toolkit}\")
  configure_file(\"${CMAKE_CURRENT_LIST_DIR}/presetsbar.pc.in\" \"${CMAKE_BINARY_DIR}/sdk/presetsbar.pc\" @ONLY)
  file(INSTALL \"${CMAKE_BINARY_DIR}/sdk/presetsbar.pc\"
       DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig\")
" COMPONENT Development)

# Translators start from the template of the module's texts and the packs' sources.
get_property(pb_pack_sources GLOBAL PROPERTY PB_LANGUAGE_PACK_SOURCES)
if(pb_pack_sources)
  install(FILES ${pb_pack_sources} DESTINATION ${PB_INSTALL_DATADIR}/translations
          COMPONENT Development)
endif()

# The minimal host's sources and the hosting guide, for host makers.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/minimal-host
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/presetsbar-dev/examples COMPONENT Development)
install(FILES ${PROJECT_SOURCE_DIR}/docs/hosting.md ${PROJECT_SOURCE_DIR}/docs/translating.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/presetsbar-dev COMPONENT Development)

