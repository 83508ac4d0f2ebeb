#pragma once
// Fixed game-wide values. The game manager copies the block speeds and the finale timings into its
// own fields when it is made; everything else reads these directly.
#include <string_view>

class Constant {
 public:
  // Board geometry.
  static constexpr int CELL_X = 9;
  static constexpr int CELL_Y = 9;
  static constexpr int CELL_WIDTH = 75;
  static constexpr int CELL_HEIGHT = 75;
  static constexpr int MAP_WIDTH = 675;
  static constexpr int MAP_HEIGHT = 675;

  // UI reference size.
  static constexpr float SCREEN_WIDTH = 720.0f;
  static constexpr float SCREEN_HEIGHT = 1280.0f;

  // Pool sizes.
  static constexpr int MAX_RING_BLOCKDATA = 270;
  static constexpr int MAX_RING_PBLOCKDATA = 180;
  static constexpr int MAX_RING_PBLOCK2DATA = 8;
  static constexpr int MAX_RING_PBOMBDATA = 100;
  static constexpr int MAX_RING_PBOMB2DATA = 4;

  // Initial block speeds, UI units per second.
  static constexpr int BlockAccel = 900;
  static constexpr int BlockSpeed = 1500;
  static constexpr int BlockSwapSpeed = 600;
  static constexpr int BlockMoveSpeed = 1200;

  // Timings in seconds.
  static constexpr float Speed_ChangeSBlock = 0.2f;
  static constexpr float Speed_ChangeSBlockDone = 0.1f;
  static constexpr float Speed_BombPang = 0.0f;
  static constexpr float TIME_SHOWHINT_DELAY = 0.3f;
  static constexpr float COLORBOMB_INTERVAL = 0.1f;
  static constexpr float COLORBOMB_INTERVAL_MULTIPLIER = 0.9f;
  static constexpr float COLORBOMB_DELAY = 1.8f;

  // Coins and prices.
  static constexpr int RewardCoin = 100;
  static constexpr int PRICE_BUY_BOOST_1 = 300;
  static constexpr int PRICE_BUY_BOOST_2 = 200;
  static constexpr int PRICE_BUY_BOOST_3 = 400;
  static constexpr int PRICE_BUY_ITEM_1 = 300;
  static constexpr int PRICE_BUY_ITEM_2 = 500;
  static constexpr int PRICE_BUY_ITEM_3 = 600;
  static constexpr int PRICE_BUY_ITEM_4 = 400;
  static constexpr int PRICE_BUY_MOVECOUNT_1 = 200;
  static constexpr int PRICE_BUY_MOVECOUNT_2 = 200;
  static constexpr int PRICE_BUY_MOVECOUNT_3 = 200;
  static constexpr int PRICE_BUY_NOFLOWER = 300;

  // Prefix of every key of the encrypted preference store.
  static constexpr std::string_view REGISTRY_PLUSNAME = "GULLHAVEN_";
};
