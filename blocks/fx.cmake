# Hints and shuffle, mission piece flights, fly effects and flinch pulses.
target_sources(gh_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/HintPart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FlightPart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ItemEffect.cpp)
