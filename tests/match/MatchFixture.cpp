/*
 * Turns a text map into a live board on a test engine and plays it frame by frame. A test composes
 * text with Blocks and Grid, wraps it with Map and passes it to Build, which compiles it, fills
 * the map table and leaves the game at InputWait. PlaySwap then starts a turn, and RunUntilInput
 * counts frames until that state returns. A second Build in the same test needs Reset first, which
 * also empties the sound list that the listener fills and Count reads.
 */
#include "tests/match/MatchFixture.h"

#include "board/TileHitPart.h"

namespace {

// Fills the map table from rows and an asset loader (by whichever name the table offers).
template <class Table, class Rows, class Loader>
bool FillMapTable(Table& table, const Rows& rows, const Loader& loader) {
  // The choice is made at compile time on a dependent type, so the branch calling a method the
  // table lacks is never instantiated.
  if constexpr (requires { table.SetRows(rows, loader); }) return table.SetRows(rows, loader);
  else return table.SetData(rows, loader);
}

}  // namespace

void MatchFixture::SetUp() {
  engine.RegisterScene("Empty", [](eng::Scene&) {});
  engine.LoadSceneNow("Empty");
  eng::SetLogSink([](eng::LogLevel, const std::string&) {});
  gBoardSoundListener = [this](const std::string& key) { sounds.push_back(key); };
  gm = GameManager::Instance();
  gm->mbApplicationStart = true;
  field = eng::Object::Create("UI Root")->CreateChild("FieldUI")->AddComponent<FieldUI>();
  gm->mFieldUI = field;
}

void MatchFixture::TearDown() {
  // The listener captures this, so it must go before the fixture does.
  gBoardSoundListener = {};
  eng::SetLogSink({});
  if (GameManager::Exists()) GameManager::Instance()->OnApplicationQuit();
}

std::string MatchFixture::Map(const std::string& grids, const std::string& header, const char* colours) {
  // The header goes straight in front of the grids, so each of its lines must end in a newline, as
  // in "mission Bag 5\n".
  return "map Fixture\nmoves 20\nscore 100\ncolours " + std::string(colours) + "\n" + header + grids;
}

std::string MatchFixture::Blocks(const std::vector<std::string>& overlay) {
  // The filler index is (x + 2y) % 5: one step right adds 1 and one step down adds 2, so
  // neighbours never match. Cell (3, 1) gives 5 % 5 = 0, an 'O'.
  static const char filler[] = {'O', 'Y', 'G', 'B', 'P'};
  std::string out = "blocks\n";
  for (int y = 0; y < 9; ++y) {
    std::vector<std::string> over;
    if (y < static_cast<int>(overlay.size())) {
      std::string cur;
      // The added space flushes the row's last token.
      for (char c : overlay[static_cast<size_t>(y)] + " ") {
        if (c == ' ') {
          if (!cur.empty()) over.push_back(cur);
          cur.clear();
        } else {
          cur += c;
        }
      }
    }
    for (int x = 0; x < 9; ++x) {
      std::string tok(1, filler[(x + 2 * y) % 5]);
      if (x < static_cast<int>(over.size()) && over[static_cast<size_t>(x)] != ".") tok = over[static_cast<size_t>(x)];
      out += tok + (x < 8 ? " " : "\n");
    }
  }
  return out;
}

std::string MatchFixture::Grid(const std::string& name, const char* row, const std::vector<std::string>& rows) {
  std::string g = name + "\n";
  for (int y = 0; y < 9; ++y) {
    const bool given = y < static_cast<int>(rows.size()) && rows[static_cast<size_t>(y)] != "-";
    g += (given ? rows[static_cast<size_t>(y)] : std::string(row)) + "\n";
  }
  return g;
}

void MatchFixture::Reset() {
  gm->DeathAllBlockData();
  gm->ClearBoard();
  gm->mgamestate = GameState::None;
  gm->mAccelMatch.clear();
  gm->miMovedIdx1 = gm->miMovedIdx2 = -1;
  gm->mMissionFlights.clear();
  // The frame lets pending destruction finish. Sounds are cleared after it, so none of them leak
  // into the next board's counts.
  engine.RunFrame();
  sounds.clear();
}

void MatchFixture::Build(const std::string& source, int pool) {
  gm->PreloadBlockPool(pool);
  std::vector<stagemap::SourceError> errors;
  auto m = stagemap::CompileMapSource(source, "fixture", errors);
  for (const auto& e : errors) ADD_FAILURE() << e.ToString();
  // A failed ASSERT leaves only Build; the calling test carries on.
  ASSERT_TRUE(m);
  std::vector<tabletext::Row> rows{stagemap::MapRowCells(*m)};
  const MapData compiled = *m;
  ASSERT_TRUE(FillMapTable(gm->mMapTable, rows, [&](const std::string& path) -> std::optional<std::vector<tabletext::Row>> {
    // The loader answers only for this map's own asset path, and any other path yields nothing.
    if (stagemap::StageMapAssetPath(compiled.mName) == path) return stagemap::StageMapAssetRows(compiled);
    return std::nullopt;
  }));
  // The manager keeps a pointer to this stage, so it is a fixture member rather than a local.
  stage = StageData{};
  stage.mMapName[0] = compiled.mName;
  stage.miWayPoint[0] = 1;
  stage.miMapCount = 1;
  stage.miIndex = 1;
  gm->mCurStageData = &stage;
  gm->mCurMapData = gm->mMapTable.Get(compiled.mName);
  gm->miCurFieldMapsIndex = 0;
  gm->miMoveCount = 20;
  // Cells are created only after the stage and map are set, and input opens last, on a complete
  // board.
  field->CreateCellBlockData();
  gm->mgamestate = GameState::InputWait;
}

std::string MatchFixture::BoardText() const {
  std::string s;
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 9; ++x) {
      CellData* c = CellAt(x, y);
      BlockData* b = At(x, y);
      char ch = ' ';
      if (c && c->mBType != TileType::None) ch = '_';
      if (b) {
        switch (b->mType) {
          case BlockType::RedBlock: ch = 'R'; break;
          case BlockType::OrangeBlock: ch = 'O'; break;
          case BlockType::YellowBlock: ch = 'Y'; break;
          case BlockType::GreenBlock: ch = 'G'; break;
          case BlockType::BlueBlock: ch = 'B'; break;
          case BlockType::PurpleBlock: ch = 'P'; break;
          case BlockType::BlockBlock: ch = 'K'; break;
          default: ch = 'D'; break;
        }
        // Specials become lower case: a red line block shows as 'r', and a colour bomb, whose type
        // falls to the default, as 'd'.
        if (b->mSType != SBlockType::None) ch = static_cast<char>(ch - 'A' + 'a');
      }
      s += ch;
    }
    s += '\n';
  }
  return s;
}

int MatchFixture::RunUntilInput(int maxFrames) {
  for (int f = 1; f <= maxFrames; ++f) {
    // The state is checked after the frame, so a success is at least 1.
    engine.RunFrame();
    if (gm->mgamestate == GameState::InputWait) return f;
  }
  return -1;
}

int MatchFixture::PlaySwap(int x, int y, Direction dir, int maxFrames) {
  // A refused swap also gives -1, without playing a frame.
  if (!gm->StartSwapTurn(At(x, y), dir)) return -1;
  return RunUntilInput(maxFrames);
}

bool MatchFixture::HasRun() const {
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      const BlockData* b = At(x, y);
      if (!b || !IsPlainColour(b->mType)) continue;
      auto same = [&](int dx, int dy) {
        for (int k = 1; k < 3; ++k) {
          const BlockData* o = At(x + dx * k, y + dy * k);
          // The range check stops a run at the edge: from x = 7, k = 2 reaches 9 and fails.
          if (!GameManager::IsValidCellIndex(x + dx * k, y + dy * k) || !o || o->mType != b->mType) return false;
        }
        return true;
      };
      // Right and down are enough, since each run is found from its leftmost or topmost block.
      if (same(1, 0) || same(0, 1)) return true;
    }
  return false;
}

int MatchFixture::Count(const std::string& key) const {
  int n = 0;
  for (const auto& s : sounds) n += s == key;
  return n;
}
