# SPDX-License-Identifier: MIT
# The translations check itself (PoCheck.cmake), on languages started the way translators
# start them (msginit from the template):
#   - a language just started, nothing translated yet, passes with a warning;
#   - a partial one passes, warning of what is left;
#   - a complete one passes without a warning;
#   - one whose translation changes a conversion (%s to %d) fails.
# cmake -DMSGFMT= -DMSGCMP= -DMSGINIT= -DPOT= -DCHECK= -DWORK_DIR= -P PoCheckCases.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${MSGINIT} --no-translator -l fr_FR.UTF-8 -i ${POT} -o ${WORK_DIR}/started.po
                RESULT_VARIABLE result ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "msginit: ${err}")
endif()
file(READ ${WORK_DIR}/started.po started)

# Fills the msgstr of the entry with the context, keeping the rest.
function(pb_translate content context translation out_var)
  string(REGEX REPLACE "(msgctxt \"${context}\"\nmsgid \"[^\n]*\"\n)msgstr \"\""
         "\\1msgstr \"${translation}\"" content "${content}")
  set(${out_var} "${content}" PARENT_SCOPE)
endfunction()

pb_translate("${started}" "9.100" "Préréglages visuels" partial)
pb_translate("${partial}" "9.106" "E&xporter « %s »" partial)
file(WRITE ${WORK_DIR}/partial.po "${partial}")

string(REGEX MATCHALL "msgctxt \"[0-9.]+\"" contexts "${started}")
set(complete "${started}")
foreach(context IN LISTS contexts)
  string(REGEX REPLACE "msgctxt \"([0-9.]+)\"" "\\1" context "${context}")
  if(context STREQUAL "9.106" OR context STREQUAL "9.107" OR context STREQUAL "9.115")
    pb_translate("${complete}" "${context}" "texte %s" complete)
  else()
    pb_translate("${complete}" "${context}" "texte" complete)
  endif()
endforeach()
file(WRITE ${WORK_DIR}/complete.po "${complete}")

pb_translate("${started}" "9.106" "E&xporter %d" broken)
file(WRITE ${WORK_DIR}/broken.po "${broken}")

set(failures "")
foreach(case "started|pass|warn" "partial|pass|warn" "complete|pass|quiet" "broken|fail|any")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 outcome)
  list(GET parts 2 warning)
  execute_process(COMMAND ${CMAKE_COMMAND} -DMSGFMT=${MSGFMT} -DMSGCMP=${MSGCMP} -DPOT=${POT}
                          -DPO_FILES=${WORK_DIR}/${name}.po -DWORK_DIR=${WORK_DIR}/check-${name}
                          -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(said "${out}${err}")
  if(outcome STREQUAL "pass" AND NOT result EQUAL 0)
    string(APPEND failures "${name}: the check failed:\n${said}\n")
  elseif(outcome STREQUAL "fail" AND result EQUAL 0)
    string(APPEND failures "${name}: the check passed:\n${said}\n")
  endif()
  if(warning STREQUAL "warn" AND NOT said MATCHES "untranslated")
    string(APPEND failures "${name}: no warning of untranslated entries:\n${said}\n")
  elseif(warning STREQUAL "quiet" AND said MATCHES "Warning")
    string(APPEND failures "${name}: a warning for a complete language:\n${said}\n")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
