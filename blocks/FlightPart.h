#pragma once
// The game manager's share for mission piece flights and the flinch pulses: a piece that counts
// for a mission flies from its cell to that mission's goal on the HUD, which then shows one less;
// bursts make blocks and burst pieces flinch with short scale sequences.
#include <functional>
#include <string>

#include "blocks/BlockType.h"
#include "board/TileType.h"
#include "engine/Math.h"

namespace eng {
class Object;
}

// One mission piece flight: the slot of the goal, the picture, where it starts and ends (world).
struct MissionBlockEffectRecord {
  int slot = 0;
  std::string sprite;
  eng::Vec3 from;
  eng::Vec3 to;
};

class FlightPart {
 public:
  // The fixed control point of every mission piece curve (world units).
  static constexpr eng::Vec3 kMissionCurveControl{-0.1f, 0.1f, 0.f};

  // Starts a flight for a piece that counts for mission slot `slot`: picks its picture and its
  // goal on the HUD and hands it to AddMissionBlockEffect.
  void LaunchMissionFlight(int slot, MissionType missionType, BlockType blockType, int paintType, eng::Vec3 position);
  // Takes the next mission piece of the pool, shows it with its picture, swells it to twice its
  // scale in 0.2 s and then starts its curve.
  void AddMissionBlockEffect(const MissionBlockEffectRecord& record);

  // Flinch pulses that bursts play on blocks and burst pieces.
  void FlinchBlockScaleDouble(eng::Object* obj);
  void FlinchBlockBombpang(eng::Object* obj);
  void FlinchBlockScaleBombBombPang(eng::Object* obj);

  // What a flight needs from the HUD and the mission test. Each has a working default that
  // reads the HUD's objects by name; the HUD and the turn loop may set their own.
  struct Hooks {
    // World position of the goal of a mission slot; false when the HUD shows none.
    std::function<bool(int slot, eng::Vec3& world)> goalWorldPosition;
    // The goal of the slot shows delta more (a piece arrived: -1).
    std::function<void(int slot, int delta)> updateMissionText;
    // The mission test after a piece arrived.
    std::function<void()> checkMissionCount;
    // Icon of a mission kind on the HUD.
    std::function<std::string(MissionType type, int slot)> missionIconName;
  };
  static Hooks& FlightHooks();
};
