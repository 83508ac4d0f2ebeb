# Small UI effects of the HUD and other screens.
target_sources(gh_game PRIVATE ${CMAKE_CURRENT_LIST_DIR}/SmallUiEffects.cpp)
