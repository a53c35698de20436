# SPDX-License-Identifier: MIT
# Installs the build into a scratch prefix and uses it as a host maker would:
#   - the runtime lies in one private directory with $ORIGIN run paths, the reference host's
#     command in bin/ reaches it, the development files are where the package says;
#   - every installed header compiles alone;
#   - the minimal host builds with find_package(PresetsBar) and with pkg-config, runs on the
#     offscreen platform and prints the bar's caption, in English and from the German pack; its
#     one run path is the module's directory, with no empty entry;
#   - a host written from the hosting guide alone, on a plain widget, shows the folders and the
#     presets of the first folder in that widget;
#   - the installed reference host starts, loads the bar and quits cleanly, also once the
#     whole prefix has moved.
# cmake -DBUILD_DIR= -DSOURCE_DIR= -DWORK_DIR= -DGENERATOR= [-DMAKE_PROGRAM=] [-DCXX=]
#       [-DCXX_FLAGS=] [-DLINKER_FLAGS=] [-DPKG_CONFIG=] -P InstallAndBuildHost.cmake
cmake_minimum_required(VERSION 3.25)
foreach(required BUILD_DIR SOURCE_DIR WORK_DIR GENERATOR)
  if(NOT ${required})
    message(FATAL_ERROR "${required} is not set")
  endif()
endforeach()

function(pb_run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${out}\n${err}")
  endif()
  set(pb_out "${out}" PARENT_SCOPE)
  set(pb_err "${err}" PARENT_SCOPE)
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
pb_run("cmake --install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# ---- Layout --------------------------------------------------------------------------------
file(GLOB config ${prefix}/lib*/cmake/PresetsBar/PresetsBarConfig.cmake
                 ${prefix}/lib/*/cmake/PresetsBar/PresetsBarConfig.cmake)
list(LENGTH config found)
if(NOT found EQUAL 1)
  message(FATAL_ERROR "expected one PresetsBarConfig.cmake under ${prefix}, found: ${config}")
endif()
get_filename_component(libdir ${config} DIRECTORY)
get_filename_component(libdir ${libdir}/../.. ABSOLUTE)
set(moduledir ${libdir}/presetsbar)
foreach(file yrse3260.so kqrs3260.so kqrs3260.de.lang kqrs3260.fr.lang libkqgu3260.so libkqcrt.so libkqkernel.so
             libpb_foundation.a refhost)
  if(NOT EXISTS ${moduledir}/${file})
    message(FATAL_ERROR "${file} is not in ${moduledir}")
  endif()
endforeach()
foreach(file include/presetsbar/host/HostServices.h include/presetsbar/host/toolkit/Toolkit.h
             include/presetsbar/foundation/ByteString.h include/presetsbar/platform/kernel/kqkernel.h
             include/presetsbar/platform/crt/kqcrt.h include/presetsbar/platform/toolkit/QtBridge.h
             share/presetsbar/translations/kqrs3260.pot share/presetsbar/translations/de.po
             share/presetsbar/translations/fr.po
             share/presetsbar/refhost/translations/refhost_de.qm
             share/presetsbar/refhost/translations/refhost_fr.qm)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "${file} is not in ${prefix}")
  endif()
endforeach()
if(NOT IS_SYMLINK ${prefix}/bin/refhost)
  message(FATAL_ERROR "bin/refhost is not a link to the host beside the module")
endif()
file(REAL_PATH ${prefix}/bin/refhost target)
file(REAL_PATH ${moduledir}/refhost expected)
if(NOT target STREQUAL expected)
  message(FATAL_ERROR "bin/refhost leads to ${target}, not ${expected}")
endif()
foreach(file yrse3260.so kqrs3260.so libkqgu3260.so libkqcrt.so libkqkernel.so refhost)
  pb_run("readelf ${file}" readelf -d ${moduledir}/${file})
  string(REGEX MATCH "Library runpath: \\[([^]]*)\\]" _ "${pb_out}")
  if(NOT CMAKE_MATCH_1 STREQUAL "$ORIGIN")
    message(FATAL_ERROR "${file} runs with the path [${CMAKE_MATCH_1}], not [$ORIGIN]")
  endif()
endforeach()

# ---- The headers, then the minimal host through the CMake package ----------------------------
set(configure_args -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Debug
                   "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}")
if(MAKE_PROGRAM)
  list(APPEND configure_args -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM})
endif()
if(CXX)
  list(APPEND configure_args -DCMAKE_CXX_COMPILER=${CXX})
endif()
pb_run("configuring the header check" ${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/sdk/headers
       -B ${WORK_DIR}/headers ${configure_args})
pb_run("compiling each header alone" ${CMAKE_COMMAND} --build ${WORK_DIR}/headers)
pb_run("configuring the minimal host" ${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/minimal-host
       -B ${WORK_DIR}/host ${configure_args})
pb_run("building the minimal host" ${CMAKE_COMMAND} --build ${WORK_DIR}/host)

set(ENV{QT_QPA_PLATFORM} offscreen)
function(pb_expect_caption host expected)
  pb_run("${host} ${ARGN}" ${host} --print-caption ${ARGN})
  string(STRIP "${pb_out}" caption)
  if(NOT caption STREQUAL expected)
    message(FATAL_ERROR "${host} ${ARGN} printed \"${caption}\", not \"${expected}\"\n${pb_err}")
  endif()
endfunction()
pb_expect_caption(${WORK_DIR}/host/minimal-host "Visual Presets")
pb_expect_caption(${WORK_DIR}/host/minimal-host "Visuelle Voreinstellungen" --lang de)
# An empty entry in the run path would make the loader search the working directory.
pb_run("readelf minimal-host" readelf -d ${WORK_DIR}/host/minimal-host)
string(REGEX MATCH "Library (runpath|rpath): \\[([^]]*)\\]" _ "${pb_out}")
file(REAL_PATH ${moduledir} moduledir_real)
if(NOT CMAKE_MATCH_2 STREQUAL moduledir AND NOT CMAKE_MATCH_2 STREQUAL moduledir_real)
  message(FATAL_ERROR "the minimal host runs with the path [${CMAKE_MATCH_2}], not [${moduledir}]")
endif()

# ---- A host from the hosting guide alone ---------------------------------------------------
pb_run("configuring the guide's host" ${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/sdk/docs-host
       -B ${WORK_DIR}/docs-host ${configure_args})
pb_run("building the guide's host" ${CMAKE_COMMAND} --build ${WORK_DIR}/docs-host)
pb_run("the guide's host" ${WORK_DIR}/docs-host/myhost)
set(expected "folders: Radio|Podcasts\npresets: Morning Show|Night Jazz\n")
if(NOT pb_out STREQUAL expected)
  message(FATAL_ERROR "the guide's host showed\n${pb_out}\nnot\n${expected}${pb_err}")
endif()

# ---- The minimal host through pkg-config -----------------------------------------------------
if(PKG_CONFIG)
  set(ENV{PKG_CONFIG_PATH} ${libdir}/pkgconfig)
  pb_run("pkg-config" ${PKG_CONFIG} --cflags --libs presetsbar)
  string(STRIP "${pb_out}" flags)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  pb_run("pkg-config moduledir" ${PKG_CONFIG} --variable=moduledir presetsbar)
  string(STRIP "${pb_out}" pc_moduledir)
  file(REAL_PATH ${pc_moduledir} pc_moduledir_real)
  if(NOT pc_moduledir_real STREQUAL moduledir_real)
    message(FATAL_ERROR "pkg-config names ${pc_moduledir} for the module, not ${moduledir}")
  endif()
  separate_arguments(extra_cxx UNIX_COMMAND "${CXX_FLAGS}")
  separate_arguments(extra_ld UNIX_COMMAND "${LINKER_FLAGS}")
  if(NOT CXX)
    set(CXX c++)
  endif()
  pb_run("building the minimal host with pkg-config"
         ${CXX} -std=c++17 ${extra_cxx} -DMODULE_DIR="${pc_moduledir}"
         ${SOURCE_DIR}/examples/minimal-host/main.cpp -o ${WORK_DIR}/minimal-host-pc
         ${flags} ${extra_ld} -ldl)
  pb_expect_caption(${WORK_DIR}/minimal-host-pc "Visual Presets")
else()
  message(WARNING "pkg-config (Debian package pkgconf) is missing: the pkg-config build is not checked")
endif()

# ---- The installed reference host ------------------------------------------------------------
pb_run("the installed reference host" ${prefix}/bin/refhost --data ${WORK_DIR}/refhost-data --quit)
if(pb_err MATCHES "not available|did not bind|kept")
  message(FATAL_ERROR "the installed reference host did not run the bar:\n${pb_err}")
endif()
# The runtime finds itself through relative links and $ORIGIN only: moved as a whole, the
# reference host still runs the bar.
file(RENAME ${prefix} ${WORK_DIR}/moved)
pb_run("the reference host in a moved prefix" ${WORK_DIR}/moved/bin/refhost
       --data ${WORK_DIR}/refhost-data --quit)
if(pb_err MATCHES "not available|did not bind|kept")
  message(FATAL_ERROR "the moved reference host did not run the bar:\n${pb_err}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
message(STATUS "installed SDK: layout, headers, minimal host (CMake and pkg-config), reference host")
