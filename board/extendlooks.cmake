target_sources(gh_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ExtendLooks.cpp)
