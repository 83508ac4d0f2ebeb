target_sources(gh_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TileType.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TableText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StageMap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StageMapSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CellData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BoardRegistriesPart.cpp)
# The text-table key is a build setting (cmake/Settings.cmake); only the table reader sees it.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/TableText.cpp PROPERTIES
  COMPILE_DEFINITIONS "GH_TABLE_KEY=\"${GH_TABLE_KEY}\"")
