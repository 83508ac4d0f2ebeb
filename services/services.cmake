# Platform services: sign-in, cloud save, rewarded adverts, service requests, the review prompt.
target_sources(gh_game PRIVATE
  ${CMAKE_SOURCE_DIR}/services/Services.cpp
  ${CMAKE_SOURCE_DIR}/services/AdmobManager.cpp
  ${CMAKE_SOURCE_DIR}/services/AdvertPanel.cpp
  ${CMAKE_SOURCE_DIR}/services/ServicesPart.cpp
  ${CMAKE_SOURCE_DIR}/services/PublicSaveLoad.cpp
  ${CMAKE_SOURCE_DIR}/services/CloudSaveDocument.cpp
  ${CMAKE_SOURCE_DIR}/services/GameManagerTool.cpp
  ${CMAKE_SOURCE_DIR}/services/GoogleInappReviewManager.cpp)
