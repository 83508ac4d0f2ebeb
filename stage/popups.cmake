# Score, stars, finale, stage end, the stage start and result popups and their openers.
target_sources(gh_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ScorePart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FinalePart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StagePopupsPart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StartPopupUI.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExtraStagesPart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExtraPopups.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResultPopupUI.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StartBoosts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StageFlowHooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ContinuePopups.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NoMovesPopupUI.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NoFlowerPopup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PausePopupUI.cpp)

# The boss reward gold is plain data read at run time.
set(_boss_reword_out ${GH_ASSETS_DIR}/Table/BossReword.json)
add_custom_command(OUTPUT ${_boss_reword_out}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/content/tables/BossReword.json ${_boss_reword_out}
  DEPENDS ${CMAKE_SOURCE_DIR}/content/tables/BossReword.json
  COMMENT "Asset Table/BossReword.json" VERBATIM)
add_custom_target(gh_stage_popup_assets ALL DEPENDS ${_boss_reword_out})
