# Sound: clips, sources and the listener over SDL2_mixer, with a silent output for headless runs.
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
target_sources(gh_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Audio.cpp)
target_link_libraries(gh_engine PRIVATE PkgConfig::SDL2_MIXER PkgConfig::SDL2)
