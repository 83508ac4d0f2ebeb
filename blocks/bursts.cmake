target_sources(gh_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BurstPart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PangBlock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpecialBursts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PairBursts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BlockCovers.cpp)
