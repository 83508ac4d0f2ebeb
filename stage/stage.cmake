target_sources(gh_game PRIVATE ${CMAKE_CURRENT_LIST_DIR}/FieldUI.cpp ${CMAKE_CURRENT_LIST_DIR}/StageViewer.cpp)
