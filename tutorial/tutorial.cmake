# The stage tutorial: the popup, its mock board, the step kit and the twenty scripts.
target_sources(gh_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MockBoard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TutorialPopupUI.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TutorialScripts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TutorialSteps.cpp)
