target_sources(gh_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TileType.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TableText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StageMap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StageMapSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CellData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BigTiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BoardRegistriesPart.cpp)
