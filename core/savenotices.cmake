# The player's notices about the save (restored, lost, cannot be saved, folder in use).
target_sources(gh_game PRIVATE ${CMAKE_CURRENT_LIST_DIR}/SaveNotices.cpp)
