target_sources(gh_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BlockMotion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BlockDeath.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettlePart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MatchPart.cpp)
