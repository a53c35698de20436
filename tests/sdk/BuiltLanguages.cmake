# SPDX-License-Identifier: MIT
# Every language in the tree is built, found from the files there and from no list: each
# packs/<language>.po gives kqrs3260.<language>.lang beside the resource manager, and each
# refhost_<language>.ts gives the host's refhost_<language>.qm.
# cmake -DPACKS= -DPACK_DIR= [-DTS_DIR= -DQM_DIR=] -P BuiltLanguages.cmake
cmake_minimum_required(VERSION 3.25)
set(failures "")
file(GLOB pos ${PACKS}/*.po)
if(NOT pos)
  string(APPEND failures "no PO file in ${PACKS}\n")
endif()
foreach(po IN LISTS pos)
  get_filename_component(language ${po} NAME_WE)
  if(NOT EXISTS ${PACK_DIR}/kqrs3260.${language}.lang)
    string(APPEND failures "${language}.po was not built into ${PACK_DIR}/kqrs3260.${language}.lang\n")
  endif()
endforeach()
if(TS_DIR)
  file(GLOB ts_files ${TS_DIR}/refhost_*.ts)
  # English holds only the forms of counted texts and is built with the host's base library.
  list(REMOVE_ITEM ts_files ${TS_DIR}/refhost_en.ts)
  foreach(ts IN LISTS ts_files)
    get_filename_component(name ${ts} NAME_WE)
    if(NOT EXISTS ${QM_DIR}/${name}.qm)
      string(APPEND failures "${name}.ts was not built into ${QM_DIR}/${name}.qm\n")
    endif()
  endforeach()
endif()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
