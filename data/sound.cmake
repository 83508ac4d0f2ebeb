# The sound player.
target_sources(gh_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SoundManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundTableSource.cpp)
