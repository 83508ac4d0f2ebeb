# The scene flow: the loading curtain, the scene loads and the title's loading step.
target_sources(gh_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FakeLoading.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneFlowPart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FlowHooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpriteLookup.cpp)
