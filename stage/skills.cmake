target_sources(gh_game PRIVATE ${CMAKE_CURRENT_LIST_DIR}/SkillPart.cpp ${CMAKE_CURRENT_LIST_DIR}/HudSkills.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/ShopPopups.cpp)
