# The options and language popups, the game's language, the developer aids and the test panel.
target_sources(gh_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/OptionPopupUI.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameLanguage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DebugTools.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EpContoller.cpp)
