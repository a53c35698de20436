# SPDX-License-Identifier: MIT
# What the tests see of the machine. The Qt tests measure and draw text, so they run with a
# font set of their own: the fonts of fonts-dejavu-core, linked into the build tree, and a
# fontconfig file that reads nothing else (tests/fonts/fonts.conf.in). The test presets pin
# the rest (locale, desktop, session bus, home and XDG directories) to the directories made
# here.
set(PB_TEST_FONT_FILES DejaVuSans.ttf DejaVuSans-Bold.ttf DejaVuSansMono.ttf
    DejaVuSansMono-Bold.ttf DejaVuSerif.ttf DejaVuSerif-Bold.ttf)
set(font_roots "")
foreach(prefix ${CMAKE_SYSTEM_PREFIX_PATH})
  list(APPEND font_roots ${prefix}/share)
endforeach()
find_path(PB_TEST_FONT_SOURCE DejaVuSans.ttf
  PATHS ${font_roots} PATH_SUFFIXES fonts/truetype/dejavu fonts/TTF fonts/dejavu
  NO_DEFAULT_PATH DOC "Directory holding the DejaVu fonts the Qt tests are run with")

set(PB_TEST_FONTCONFIG_FILE "")
set(font_root ${CMAKE_BINARY_DIR}/test-fonts)
file(REMOVE_RECURSE ${font_root}/fonts)
if(PB_TEST_FONT_SOURCE)
  file(MAKE_DIRECTORY ${font_root}/fonts)
  foreach(font ${PB_TEST_FONT_FILES})
    if(EXISTS ${PB_TEST_FONT_SOURCE}/${font})
      file(CREATE_LINK ${PB_TEST_FONT_SOURCE}/${font} ${font_root}/fonts/${font} SYMBOLIC)
    endif()
  endforeach()
  set(PB_TEST_FONT_DIR ${font_root}/fonts)
  set(PB_TEST_FONT_CACHE ${font_root}/cache)
  configure_file(${CMAKE_SOURCE_DIR}/tests/fonts/fonts.conf.in ${font_root}/fonts.conf @ONLY)
  set(PB_TEST_FONTCONFIG_FILE ${font_root}/fonts.conf)
  # A cache made once here spares the first tests, which start together, from each scanning
  # the fonts and writing the same cache.
  find_program(PB_FC_CACHE fc-cache)
  if(PB_FC_CACHE)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env FONTCONFIG_FILE=${PB_TEST_FONTCONFIG_FILE}
                            ${PB_FC_CACHE} -f
                    RESULT_VARIABLE cache_result OUTPUT_QUIET ERROR_QUIET)
  endif()
else()
  message(WARNING "DejaVu fonts (fonts-dejavu-core) not found: the Qt tests use the "
                  "machine's fonts, and a fixture that measures text may fail")
endif()

# Home and XDG directories for the test presets: nothing a test or Qt writes (the file
# dialog's state, caches) reaches the user's own, and nothing the user keeps there (a
# logging rule, a remembered directory) reaches the tests. The runtime directory must be
# the user's alone, or Qt refuses it.
foreach(dir config data cache state)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-home/${dir})
endforeach()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-home/runtime)
file(CHMOD ${CMAKE_BINARY_DIR}/test-home/runtime
     PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
