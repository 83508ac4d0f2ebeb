# The popup framework and the effect pools.
target_sources(gh_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/UIContainer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupPart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupServices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupLayoutTypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MsgPopupUI.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EffectManager.cpp)
