target_sources(gh_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/StagePart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TurnPart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MissionPart.cpp)
