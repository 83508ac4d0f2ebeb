#pragma once
// The game's settings: one JSON file in the data folder, every value overridable on the
// command line.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/ServiceSettings.h"

struct Settings {
  std::filesystem::path dataDir;    // where the preference store and settings live
  std::filesystem::path assetsDir;  // the built assets
  bool headless = false;
  bool fixedStep = false;
  bool debug = false;         // the developer aids: the frame-time label and the test panel
  uint64_t seed = 0;          // 0: a seed from the clock
  long long frames = 0;       // stop after this many frames (0: not given, run until quit)
  std::string now;            // the wall clock at start "YYYY-MM-DD HH:MM:SS"; it runs on with the game's time
  std::string nowSource;      // where `now` came from ("--now" or the settings file), for messages
  std::string firstScene = "FakeTitle";
  std::filesystem::path script;      // scripted input (headless runs quit when it ends)
  std::filesystem::path screenshot;  // a PNG of the last frame, written before exit
  int showStage = 0;                 // > 0: show this stage's board (the stage viewer)
  int showMap = 1;                   // the map of that stage to show, from 1
  int stage = 0;                     // > 0: play this stage in the scene "Game" at once
  int tutorial = 0;                  // > 0: open stage N's stage screen with its tutorial shown
  std::vector<std::string> push;     // push messages to deliver, each "key=value[,key=value]"
  std::vector<std::string> warnings; // values that were ignored, one line each (the app logs them)
  ServiceSettings services;          // the platform services' stand-ins
};

struct ParsedArgs {
  Settings settings;
  bool help = false;
  std::string error;  // set when the command line could not be read
};

// Reads the command line; the settings file of the data folder fills what the command line
// leaves unset.
ParsedArgs ParseSettings(const std::vector<std::string>& args, const std::filesystem::path& exeDir);
std::string SettingsHelp();
