# SPDX-License-Identifier: MIT
# The committed template must be what the string table gives today; otherwise translators
# work from texts the module no longer has. `cmake --build <dir> --target pb_update_pot`
# rewrites it. The generator keeps the template's date while its entries are the same, so
# it starts from a copy of the committed file.
cmake_minimum_required(VERSION 3.25)
file(COPY_FILE ${POT} ${WORK_FILE})
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${SOURCE} -DMODULE=9 -DOUTPUT=${WORK_FILE}
                        -DROOT=${ROOT} -DVERSION=${VERSION} -P ${GENERATOR_SCRIPT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${WORK_FILE})
  message(FATAL_ERROR "the template could not be generated")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_FILE} ${POT} RESULT_VARIABLE differs)
file(REMOVE ${WORK_FILE})
if(differs)
  message(FATAL_ERROR "${POT} is out of date with ${SOURCE}: build the target pb_update_pot")
endif()
