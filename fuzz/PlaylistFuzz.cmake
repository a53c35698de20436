# SPDX-License-Identifier: MIT
# The playlist fuzz targets: one per reader, each with a seed corpus in corpus/<target>, and
# one for the writers of every format. They compile the host's own playlist sources, the
# ones the import and the export run. Included from this folder's CMakeLists.txt after
# fuzz_flags is set.
if(TARGET Qt6::Core)
  set(playlist_sources)
  foreach(source Location PlaylistCodec PlaylistFormats PlaylistSource M3uFormat PlsFormat XspfFormat
                 FeedFormat)
    list(APPEND playlist_sources ${PROJECT_SOURCE_DIR}/refhost/playlist/${source}.cpp)
  endforeach()
  list(APPEND playlist_sources ${PROJECT_SOURCE_DIR}/refhost/PlaylistPlace.cpp)
  foreach(reader M3u Pls Xspf)
    string(TOLOWER ${reader} name)
    pb_fuzz_target(playlist_${name}_fuzz
                   SOURCES ${CMAKE_CURRENT_LIST_DIR}/Playlist${reader}Fuzz.cpp ${playlist_sources}
                   LIBS Qt6::Core)
  endforeach()
  # The whole import path over any bytes, and the saved place's parser alone.
  pb_fuzz_target(playlist_import_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlaylistImportFuzz.cpp
                 ${playlist_sources} LIBS Qt6::Core)
  pb_fuzz_target(playlist_place_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlaylistPlaceFuzz.cpp
                 ${PROJECT_SOURCE_DIR}/refhost/PlaylistPlace.cpp LIBS Qt6::Core)
  pb_fuzz_target(playlist_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlaylistFuzz.cpp ${playlist_sources}
                 LIBS Qt6::Core)
endif()
