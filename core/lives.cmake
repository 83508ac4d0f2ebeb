# Lives, the daily clock and the advert timers.
target_sources(gh_game PRIVATE ${CMAKE_CURRENT_LIST_DIR}/LivesClock.cpp)
