target_sources(gh_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LobbyUI.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LobbyScrollView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LobbyTalk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LobbyGlue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StoryPanels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExtraList.cpp)
