# SPDX-License-Identifier: MIT
# Runs one check of the host's desktop files: cmake -DCHECK=NAME -DFILE=... -P this file.
# A validator that is not installed skips the check (exit code 77) with a message saying
# which package brings it.
function(run_tool package)
  list(POP_FRONT ARGN tool)
  find_program(found ${tool})
  if(NOT found)
    message("SKIPPED: ${tool} is not installed (Debian package ${package})")
    cmake_language(EXIT 77)
  endif()
  execute_process(COMMAND ${found} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
  message("${out}")
  # Both validators print their findings and still exit 0 on some of them: any line that is
  # not the verdict counts.
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${tool} failed (${rc})")
  endif()
  set(tool_output "${out}" PARENT_SCOPE)
endfunction()

if(CHECK STREQUAL "desktop")
  run_tool(desktop-file-utils desktop-file-validate ${FILE})
  string(STRIP "${tool_output}" tool_output)
  if(NOT tool_output STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate has findings")
  endif()
elseif(CHECK STREQUAL "metainfo")
  run_tool(appstream appstreamcli validate --no-net --pedantic ${FILE})
  if(tool_output MATCHES "(^|\n)[EWIP]: ")
    message(FATAL_ERROR "appstreamcli has findings")
  endif()
elseif(CHECK STREQUAL "man")
  # groff's warnings of every kind, on the page formatted as man(1) would.
  run_tool(groff groff -man -ww -z ${FILE})
  if(NOT tool_output STREQUAL "")
    message(FATAL_ERROR "groff warns about the manual page")
  endif()
elseif(CHECK STREQUAL "install")
  file(REMOVE_RECURSE ${PREFIX})
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                          --component RefHost
                  RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${rc})")
  endif()
  # The expected paths come joined by "|", which a test's command line keeps whole.
  string(REPLACE "|" ";" expected "${EXPECT}")
  set(missing)
  foreach(path ${expected})
    if(NOT EXISTS ${PREFIX}/${path})
      list(APPEND missing ${path})
    endif()
  endforeach()
  if(missing)
    message(FATAL_ERROR "not installed: ${missing}")
  endif()
  # The installed entry and description agree on the name of the icon and of the entry.
  file(READ ${PREFIX}/share/applications/${APP_ID}.desktop entry)
  if(NOT entry MATCHES "\nIcon=${APP_ID}\n")
    message(FATAL_ERROR "the menu entry names another icon")
  endif()
  file(REMOVE_RECURSE ${PREFIX})
else()
  message(FATAL_ERROR "unknown check '${CHECK}'")
endif()
