# SPDX-License-Identifier: MIT
# Checks the translators' files with gettext's own tools:
#   - msgfmt --check accepts every PO file;
#   - every text with a printf conversion carries the c-format flag, in the template and in
#     each PO file, and msgfmt --check then refuses a translation whose conversions differ
#     (each flagged translation is altered once, %s to %d, and must be refused);
#   - msgcmp finds every text of the template in each PO file and nothing else;
#   - untranslated and fuzzy entries are reported as a warning, not a failure: the pack leaves
#     them out and the bar shows its own English text for them, so a partial language builds.
# cmake -DMSGFMT= -DMSGCMP= -DPOT= -DPO_FILES="a.po;b.po" -DWORK_DIR= -P PoCheck.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(conversion "%[-+ #0]*[0-9*]*(\\.[0-9*]+)?(hh|h|ll|l|L|z|j|t)?[diouxXeEfFgGaAcspn]")
set(failures "")

function(pb_msgfmt file result_var log_var)
  execute_process(COMMAND ${MSGFMT} --check -o /dev/null ${file}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${result_var} ${result} PARENT_SCOPE)
  set(${log_var} "${out}${err}" PARENT_SCOPE)
endfunction()

foreach(file ${POT} ${PO_FILES})
  get_filename_component(name ${file} NAME)
  file(READ ${file} content)
  string(REPLACE "\r\n" "\n" content "${content}")
  # Entries are separated by blank lines.
  string(REGEX REPLACE "\n\n+" "\n\n" content "${content}")
  string(REPLACE ";" "<semicolon>" blocks "${content}")
  string(REPLACE "[" "<bracket>" blocks "${blocks}")
  string(REPLACE "]" "</bracket>" blocks "${blocks}")
  string(REPLACE "\n\n" ";" blocks "${blocks}")
  set(flagged 0)
  foreach(block IN LISTS blocks)
    string(REPLACE "<semicolon>" ";" block "${block}")
    string(REPLACE "<bracket>" "[" block "${block}")
    string(REPLACE "</bracket>" "]" block "${block}")
    if(NOT block MATCHES "msgid \"([^\n]*)\"")
      continue()
    endif()
    string(REPLACE "%%" "" id "${CMAKE_MATCH_1}")
    if(NOT id MATCHES "${conversion}")
      continue()
    endif()
    if(NOT block MATCHES "(^|\n)#,[^\n]*c-format")
      string(APPEND failures "${name}: a formatted text lacks the c-format flag:\n${block}\n")
      continue()
    endif()
    math(EXPR flagged "${flagged} + 1")
    if(file STREQUAL POT OR NOT block MATCHES "\nmsgstr \"([^\n]+)\"")
      continue()
    endif()
    # The same entry with its conversions changed must be refused.
    set(translation "${CMAKE_MATCH_1}")
    string(REPLACE "%s" "%d" altered "${translation}")
    if(altered STREQUAL translation)
      string(APPEND altered " %d")
    endif()
    string(REPLACE "msgstr \"${translation}\"" "msgstr \"${altered}\"" altered_block "${block}")
    string(REPLACE "${block}" "${altered_block}" altered_content "${content}")
    set(copy ${WORK_DIR}/altered.po)
    file(WRITE ${copy} "${altered_content}")
    pb_msgfmt(${copy} result log)
    if(result EQUAL 0)
      string(APPEND failures "${name}: msgfmt --check accepts \"${altered}\" for \"${id}\"\n")
    endif()
  endforeach()
  if(flagged EQUAL 0)
    string(APPEND failures "${name}: no text is flagged c-format\n")
  endif()
  if(NOT file STREQUAL POT)
    pb_msgfmt(${file} result log)
    if(NOT result EQUAL 0 OR log MATCHES "warning")
      string(APPEND failures "${name}: msgfmt --check:\n${log}\n")
    endif()
    execute_process(COMMAND ${MSGCMP} --use-untranslated --use-fuzzy ${file} ${POT}
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT result EQUAL 0)
      string(APPEND failures "${name}: msgcmp against the template:\n${out}${err}\n")
    endif()
    execute_process(COMMAND ${MSGFMT} --statistics -o /dev/null ${file}
                    OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if("${out}${err}" MATCHES "([0-9]+) (fuzzy|untranslated)")
      string(STRIP "${out}${err}" statistics)
      message(WARNING "${name}: ${statistics}; the bar shows its own text for those")
    endif()
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK_DIR})
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
