# The lobby's reward popups: the coin shop, the star box and the chapter reward box, the star
# puzzle, the daily popups (attendance, daily mission, time event, push reward), the roulette, the
# drop-down menu.
target_sources(gh_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CoinShopPopupUI.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RewardBoxes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StarPuzzlePopup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DailyPopups.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RoulettePopup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DropDownMenuUI.cpp)
