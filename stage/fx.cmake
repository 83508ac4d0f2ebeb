# Map moves, HUD notices, combos and the stage-clear sequence.
target_sources(gh_game PRIVATE ${CMAKE_CURRENT_LIST_DIR}/MapMove.cpp ${CMAKE_CURRENT_LIST_DIR}/HudNotices.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/PartnerFigure.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/CharacterSpineController.cpp)
