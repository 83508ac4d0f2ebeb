# The lobby's reward popups: the coin shop, the star box and the chapter reward box, the star puzzle.
target_sources(gh_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CoinShopPopupUI.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RewardBoxes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StarPuzzlePopup.cpp)
