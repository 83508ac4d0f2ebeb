target_sources(gh_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Contraptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ContraptionLooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Thorns.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Ghosts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Conveyors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Geysers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Cannons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Rockets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Scrolls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Crayons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Paintings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ContraptionsMapCheck.cpp)
