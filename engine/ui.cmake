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
find_package(Threads REQUIRED)
target_link_libraries(gh_engine PUBLIC PkgConfig::SDL2 PkgConfig::SDL2_IMAGE PkgConfig::SDL2_TTF
  nlohmann_json::nlohmann_json Threads::Threads)

# Layout templates and art recipes are read at run time from the assets folder.
file(GLOB_RECURSE _ui_content CONFIGURE_DEPENDS
  RELATIVE ${CMAKE_SOURCE_DIR}/content
  ${CMAKE_SOURCE_DIR}/content/layouts/*.json ${CMAKE_SOURCE_DIR}/content/art/*.json)
# A recipe or template removed from content/ must not linger among the built assets.
file(GLOB_RECURSE _ui_built RELATIVE ${GH_ASSETS_DIR}
  ${GH_ASSETS_DIR}/layouts/*.json ${GH_ASSETS_DIR}/art/*.json)
foreach(f ${_ui_built})
  if(NOT f IN_LIST _ui_content)
    file(REMOVE ${GH_ASSETS_DIR}/${f})
  endif()
endforeach()
set(_ui_outputs)
foreach(f ${_ui_content})
  set(_out ${GH_ASSETS_DIR}/${f})
  add_custom_command(OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/content/${f} ${_out}
    DEPENDS ${CMAKE_SOURCE_DIR}/content/${f}
    COMMENT "Asset ${f}" VERBATIM)
  list(APPEND _ui_outputs ${_out})
endforeach()
add_custom_target(gh_ui_assets ALL DEPENDS ${_ui_outputs})
