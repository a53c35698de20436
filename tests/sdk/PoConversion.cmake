# SPDX-License-Identifier: MIT
# Converts each PO fixture and compares the pack with the expected one byte for byte; a
# fixture without an expected pack must be refused.
# cmake -DCONVERTER= -DFIXTURES= -DWORK_DIR= -P PoConversion.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(GLOB fixtures ${FIXTURES}/*.po)
set(failures "")
foreach(po IN LISTS fixtures)
  get_filename_component(stem ${po} NAME_WE)
  set(out ${WORK_DIR}/${stem}.lang)
  execute_process(COMMAND ${CMAKE_COMMAND} -DPO=${po} -DOUTPUT=${out} -P ${CONVERTER}
                  RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
  set(expected ${FIXTURES}/${stem}.lang)
  if(EXISTS ${expected})
    if(NOT result EQUAL 0)
      string(APPEND failures "${stem}.po was refused:\n${log}\n")
      continue()
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${out} ${expected}
                    RESULT_VARIABLE differs)
    if(differs)
      file(READ ${out} got)
      string(APPEND failures "${stem}.po gave:\n${got}\n")
    endif()
  elseif(result EQUAL 0 OR NOT log MATCHES "${stem}.po:[0-9]+:")
    string(APPEND failures "${stem}.po was not refused with its line:\n${log}\n")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
