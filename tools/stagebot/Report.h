#pragma once
// What the bot's plays add up to: per stage over its seeds, per chapter, the table (Markdown)
// and the plot (clear rate and moves left against the stage number, drawn with the game's own
// widgets into a PNG).
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "board/StageMap.h"
#include "tools/stagebot/Bot.h"

namespace stagebot {

struct Chapter {
  int number = 0;
  std::string name;
  int first = 0, last = 0;
};
// The chapters of the chapter table (content/tables/ChapterTable); empty when it cannot be read.
std::vector<Chapter> ReadChapters(const std::filesystem::path& file);

struct StageSummary {
  int stage = 0;
  int chapter = 0;
  int maps = 0;
  int moves = 0;
  std::string goals;        // "Block Red 20, bSlate 12"
  int plays = 0;
  int clears = 0;
  double clearRate = 0;
  double movesLeft = 0;     // mean over the clears
  double stars = 0;         // mean over the clears
  double score = 0;         // mean over all plays
  double seconds = 0;       // mean wall time of one play
  double frames = 0;        // mean frames of one play
  std::vector<std::string> faults;  // ends other than clear and fail, errors logged
};

std::vector<StageSummary> Summarise(const std::vector<Result>& results, const stagemap::StageContent& content,
                                    const std::vector<Chapter>& chapters);

// The Markdown table: per chapter, then per stage.
std::string TableMarkdown(const std::vector<StageSummary>& stages, const std::vector<Chapter>& chapters, int seeds);

// Draws the plot into `file` (a PNG of 720 x 1280). False when it could not be drawn.
bool DrawPlot(const std::vector<StageSummary>& stages, const std::vector<Chapter>& chapters,
              const std::filesystem::path& file, int seeds);

}  // namespace stagebot
