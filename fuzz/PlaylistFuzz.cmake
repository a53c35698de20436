# The playlist readers' fuzz targets, one per reader, each with a seed corpus in
# corpus/<target>. Included from this folder's CMakeLists.txt after fuzz_flags is set.
if(TARGET Qt6::Core)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(PLAYLIST_FUZZ_PLPARSER REQUIRED IMPORTED_TARGET totem-plparser)
  foreach(reader M3u Pls Xspf)
    string(TOLOWER ${reader} name)
    set(target playlist_${name}_fuzz)
    pb_fuzz_target(${target}
                   SOURCES ${CMAKE_CURRENT_LIST_DIR}/Playlist${reader}Fuzz.cpp
                           ${PROJECT_SOURCE_DIR}/refhost/playlist/PlaylistImport.cpp
                           ${PROJECT_SOURCE_DIR}/refhost/PlaylistPlace.cpp
                   LIBS Qt6::Core PkgConfig::PLAYLIST_FUZZ_PLPARSER)
  endforeach()
endif()
