# SPDX-License-Identifier: MIT
# The sample library's local clips, made at build time: tones with tags, at the relative
# locations the sample library names. They go beside the host (bin/samples/) in the build
# tree and into the host's share folder when installed, and the host
# copies them into a new library's directory at its first run. ffmpeg is a build dependency
# (scripts/deps.sh installs it); a build without it has no clips, and those presets say so
# when played.
find_program(PB_FFMPEG ffmpeg)
if(NOT PB_FFMPEG)
  message(STATUS "ffmpeg not found: the sample library's local clips are not made")
  return()
endif()

set(samples ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/samples)
set(clip_trio ${samples}/media/jazz/blue-hour-trio-live.ogg)
set(clip_sax ${samples}/media/jazz/sax-sessions-2.flac)
set(ffmpeg_quiet -nostdin -hide_banner -loglevel error -y)
add_custom_command(
  OUTPUT ${clip_trio}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${samples}/media/jazz
  COMMAND ${PB_FFMPEG} ${ffmpeg_quiet} -f lavfi
          -i "aevalsrc=0.2*sin(2*PI*220*t)*(0.6+0.4*sin(2*PI*0.5*t))+0.12*sin(2*PI*277.2*t)+0.1*sin(2*PI*329.6*t):s=22050:d=150"
          -metadata "artist=Blue Hour Trio" -metadata "title=Live at the Harbour"
          -c:a libvorbis -q:a 0 ${clip_trio}
  COMMENT "Making the sample clip blue-hour-trio-live.ogg"
  VERBATIM)
add_custom_command(
  OUTPUT ${clip_sax}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${samples}/media/jazz
  COMMAND ${PB_FFMPEG} ${ffmpeg_quiet} -f lavfi
          -i "sine=frequency=392:sample_rate=22050:duration=90"
          -metadata "artist=The Saxophone Sessions" -metadata "title=Volume Two, Side A"
          ${clip_sax}
  COMMENT "Making the sample clip sax-sessions-2.flac"
  VERBATIM)
add_custom_target(refhost_sample_clips ALL DEPENDS ${clip_trio} ${clip_sax})

# Installed, they are shared data; the host finds them from its own place beside the module,
# as it finds its translations.
set(PB_REFHOST_SAMPLES_DIR ${CMAKE_INSTALL_DATADIR}/presetsbar/refhost/samples)
install(DIRECTORY ${samples}/ DESTINATION ${PB_REFHOST_SAMPLES_DIR} COMPONENT RefHost)
file(RELATIVE_PATH refhost_samples_relative ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/presetsbar
     ${CMAKE_INSTALL_PREFIX}/${PB_REFHOST_SAMPLES_DIR})
target_compile_definitions(pb_refhost_player PRIVATE
                           PB_REFHOST_SAMPLES_RELATIVE="${refhost_samples_relative}")
