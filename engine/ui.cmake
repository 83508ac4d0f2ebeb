# Drawing and the UI toolkit: renderer, widgets, UI events, layouts, art, scripted input.
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
target_sources(gh_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Canvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Draw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Widgets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UI.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Layouts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Art.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Raster.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScriptInput.cpp)
target_link_libraries(gh_engine PUBLIC PkgConfig::SDL2 PkgConfig::SDL2_IMAGE PkgConfig::SDL2_TTF
  nlohmann_json::nlohmann_json)
