target_sources(gh_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BlockType.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BlockData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BlockEntryClip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BlockFrames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BlockSwapPulse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BlockColoursPart.cpp)
