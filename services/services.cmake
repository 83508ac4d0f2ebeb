# Platform services: sign-in, cloud save, rewarded adverts, service requests, the review prompt.
target_sources(gh_game PRIVATE
  ${CMAKE_SOURCE_DIR}/services/Services.cpp
  ${CMAKE_SOURCE_DIR}/services/AdmobManager.cpp
  ${CMAKE_SOURCE_DIR}/services/AdvertPanel.cpp)
