# Music, voices and the talk manager.
target_sources(gh_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BgmLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VoiceManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DialogManager.cpp)

# The voice player loads every clip of one folder: the lobby voices, copied there from the
# synthesised clips (content/sound/lobby_voices.txt names them).
set(GH_LOBBY_VOICE_LIST "${CMAKE_SOURCE_DIR}/content/sound/lobby_voices.txt")
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${GH_LOBBY_VOICE_LIST})
file(STRINGS ${GH_LOBBY_VOICE_LIST} _gh_lobby_voices REGEX "^[A-Za-z0-9_]+$")
set(_gh_voice_dir "${GH_ASSETS_DIR}/Sound/Voice/Lobby_Voice")
set(_gh_voice_cmds "")
foreach(v ${_gh_lobby_voices})
  list(APPEND _gh_voice_cmds COMMAND ${CMAKE_COMMAND} -E copy_if_different
       "${GH_ASSETS_DIR}/Sound/${v}.wav" "${_gh_voice_dir}/${v}.wav")
endforeach()
add_custom_target(gh_lobby_voices ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory "${_gh_voice_dir}"
  ${_gh_voice_cmds}
  COMMENT "Lobby voices into ${_gh_voice_dir}"
  VERBATIM)
add_dependencies(gh_lobby_voices gh_sounds)
