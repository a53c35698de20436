# GoogleTest is built from the sources Debian ships, so that the 32-bit build and the
# sanitizer builds use a library compiled the same way as the code under test.
set(PB_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${PB_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/_googletest EXCLUDE_FROM_ALL SYSTEM)
include(GoogleTest)

# pb_add_test(name SOURCES ... LIBS ... [QT])
function(pb_add_test name)
  cmake_parse_arguments(T "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  pb_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  set(env "")
  if(T_QT)
    set(env "QT_QPA_PLATFORM=offscreen")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300
                       # Whatever plays in a test plays into the engine's null output: no
                       # sound, and no sound device needed.
                       ENVIRONMENT_MODIFICATION "REFHOST_AUDIO_OUTPUT=set:null")
endfunction()
