target_sources(gh_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TextParse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MessageTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LM.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameDataPart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TableReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TableReaderSetup.cpp)
target_link_libraries(gh_game PUBLIC gh_textrows)
