target_sources(gh_game PRIVATE ${CMAKE_CURRENT_LIST_DIR}/HudHooks.cpp ${CMAKE_CURRENT_LIST_DIR}/HudInput.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/HudGoals.cpp ${CMAKE_CURRENT_LIST_DIR}/FieldUILocal.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/HudEntry.cpp)
