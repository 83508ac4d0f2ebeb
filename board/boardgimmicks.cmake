target_sources(gh_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GimmickLooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GimmickBuild.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Ways.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LockChains.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Boss.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Ink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Ice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GimmickMapCheck.cpp)
