# SPDX-License-Identifier: MIT
# GoogleTest is built from the sources Debian ships, so that the 32-bit build and the
# sanitizer builds use a library compiled the same way as the code under test.
set(PB_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${PB_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/_googletest EXCLUDE_FROM_ALL SYSTEM)
include(GoogleTest)
include(${CMAKE_CURRENT_LIST_DIR}/TestEnvironment.cmake)

# pb_add_test(name SOURCES ... LIBS ... [QT])
function(pb_add_test name)
  cmake_parse_arguments(T "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  pb_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  # The discovered tests' properties are handed on as one flat list: a list value would
  # split into separate properties and an empty one would shift the rest, so each
  # property here holds one variable and is only given when it has one.
  set(properties TIMEOUT 300)
  if(T_QT)
    list(APPEND properties ENVIRONMENT QT_QPA_PLATFORM=offscreen)
    if(PB_TEST_FONTCONFIG_FILE)
      list(APPEND properties ENVIRONMENT_MODIFICATION FONTCONFIG_FILE=set:${PB_TEST_FONTCONFIG_FILE})
    endif()
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()
