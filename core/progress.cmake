# Saved progress and the encrypted preference store, part of gh_game. Included by
# core/CMakeLists.txt after gh_game is made (and by tests/platform for its own test build).
#
# The preference check constants (private key and key list) are build settings from
# cmake/Settings.cmake; they are written into a generated header, never into the sources.

# The sources that need nothing of the game but the platform layer...
set(GH_PROGRESS_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/EncryptedPlayerPrefs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SavedProgress.cpp)
# ...and the hand-over of the mute flags to the sound player.
set(GH_PROGRESS_SOURCES ${GH_PROGRESS_CORE_SOURCES} ${CMAKE_CURRENT_LIST_DIR}/SoundHooks.cpp)
set(GH_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)

get_property(_gh_prefs_done GLOBAL PROPERTY GH_PREFS_SETTINGS_WRITTEN)
if(NOT _gh_prefs_done)
  set_property(GLOBAL PROPERTY GH_PREFS_SETTINGS_WRITTEN TRUE)
  if(NOT GH_PREFS_PRIVATE_KEY MATCHES "^[A-Za-z0-9]+$")
    message(FATAL_ERROR "GH_PREFS_PRIVATE_KEY must be letters and digits only")
  endif()
  string(LENGTH "${GH_PREFS_PRIVATE_KEY}" _len)
  if(NOT _len EQUAL 22)
    message(FATAL_ERROR "GH_PREFS_PRIVATE_KEY must be 22 characters, not ${_len}")
  endif()
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${GH_PREFS_KEYLIST_FILE})
  file(STRINGS ${GH_PREFS_KEYLIST_FILE} _gh_keys)
  list(LENGTH _gh_keys _count)
  if(NOT _count EQUAL 143)
    message(FATAL_ERROR "${GH_PREFS_KEYLIST_FILE} must hold 143 keys, it holds ${_count}")
  endif()
  set(_seen "")
  set(GH_PREFS_KEYLIST_ITEMS "")
  foreach(k IN LISTS _gh_keys)
    string(LENGTH "${k}" _klen)
    if(NOT k MATCHES "^[a-z0-9.;]+$" OR _klen LESS 5 OR _klen GREATER 20)
      message(FATAL_ERROR "${GH_PREFS_KEYLIST_FILE}: bad key '${k}' (5 to 20 of a-z 0-9 . ;)")
    endif()
    if(k IN_LIST _seen)
      message(FATAL_ERROR "${GH_PREFS_KEYLIST_FILE}: key '${k}' appears twice")
    endif()
    list(APPEND _seen "${k}")
    string(APPEND GH_PREFS_KEYLIST_ITEMS "    \"${k}\",\n")
  endforeach()
  file(CONFIGURE OUTPUT ${GH_GENERATED_DIR}/core/PrefsSettings.h CONTENT [[
#pragma once
// Generated at configure time from the build settings GH_PREFS_PRIVATE_KEY and
// GH_PREFS_KEYLIST_FILE (cmake/Settings.cmake); do not edit.
#include <array>
#include <string_view>

namespace gh {
inline constexpr std::string_view kPrefsPrivateKey = "@GH_PREFS_PRIVATE_KEY@";
inline constexpr std::array<std::string_view, 143> kPrefsKeyList = {
@GH_PREFS_KEYLIST_ITEMS@};
}  // namespace gh
]] @ONLY)
endif()

get_property(_gh_in_game GLOBAL PROPERTY GH_PROGRESS_IN_GAME)
if(TARGET gh_game AND NOT _gh_in_game)
  set_property(GLOBAL PROPERTY GH_PROGRESS_IN_GAME TRUE)
  target_sources(gh_game PRIVATE ${GH_PROGRESS_SOURCES})
  target_include_directories(gh_game PRIVATE ${GH_GENERATED_DIR})
  target_link_libraries(gh_game PUBLIC gh_platform)
endif()
