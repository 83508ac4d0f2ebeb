#pragma once
// Animations that live on objects: a sprite's frame list, a named-state animator (popup
// open/close and the like) and the stand-in for skeletal figures (the partner characters).
//
// Layout components (registered by RegisterMotionLayouts()):
//   { "type": "SpriteAnimation", "frames": ["Spark_0", "Spark_1"], "fps": 10, "loop": true,
//     "playing": true, "ignoreTimeScale": false }
//   { "type": "Animator", "entry": "Open", "ignoreTimeScale": true, "speed": 1,
//     "states": [ { "name": "Open", "length": 0.3, "loop": false, "next": "",
//                   "tracks": [ { "path": "", "property": "scale", "keys": [[0, 0.5], [0.3, 1]] },
//                               { "path": "Popup", "property": "alpha", "keys": [[0, 0], [0.2, 1]] } ] },
//                 { "name": "Close", ... } ],
//     "triggers": { "Atteck": "Atteck" } }
//     Track properties: "x", "y" (local position), "scale" (uniform), "scaleX", "scaleY",
//     "rotation" (degrees), "alpha" (the target's Panel, else its Widget). A track's path is
//     from the animator's object. Key times are seconds; [t, v, inTangent, outTangent] makes a
//     smooth key. A state's length defaults to its last key.
//   { "type": "SkeletonFigure", "amplitude": 4, "animations": { "idle": 1.2, "fun": 1.83 },
//     "start": "idle" }
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Ease.h"
#include "engine/Object.h"

namespace eng {

// Cycles the sprite name of the Sprite on the same object through a list of frames.
class SpriteAnimation : public Component {
 public:
  std::vector<std::string> frames;
  float framesPerSecond = 10.f;
  bool loop = true;
  bool ignoreTimeScale = false;
  // Runs when a play without loop shows its last frame to the end.
  std::function<void()> onFinished;

  void SetFrames(std::vector<std::string> names);
  void Play();                // goes on from the current frame
  void Pause();
  void ResetToBeginning();    // first frame shown; playing
  void SetFrame(int index);   // shows a frame; keeps the play state
  int FrameIndex() const { return index_; }
  bool IsPlaying() const { return playing_ && IsActiveAndEnabled(); }

  void OnEnable() override;
  void Update() override;

 private:
  void Show();
  int index_ = 0;
  double accum_ = 0;
  bool playing_ = true;
};

// --- Animator ------------------------------------------------------------------------------

enum class AnimProperty { X, Y, Scale, ScaleX, ScaleY, Rotation, Alpha };
bool ParseAnimProperty(const std::string& name, AnimProperty& out);

struct AnimTrack {
  std::string path;  // from the animator's object; "" is the object itself
  AnimProperty property = AnimProperty::Scale;
  AnimationCurve curve;  // key times in seconds
};

struct AnimState {
  std::string name;
  float length = 0;   // 0: the last key of its tracks
  bool loop = false;
  std::string next;   // played when this state ends (empty: it holds its last pose)
  std::vector<AnimTrack> tracks;
  float Length() const;
};

// Named states, each driving keyframed properties of the object and its children. The entry
// state plays when the animator is first enabled. Play() jumps to a state from its start;
// triggers name a state to play.
class Animator : public Component {
 public:
  std::vector<AnimState> states;
  std::string entryState;                        // empty: the first state
  std::map<std::string, std::string> triggers;   // trigger -> state
  float speed = 1.f;
  bool ignoreTimeScale = true;
  // Runs when a state without loop reaches its end, with the state's name.
  std::function<void(const std::string&)> onStateFinished;

  void AddState(AnimState s) { states.push_back(std::move(s)); }
  bool HasState(const std::string& name) const;
  // Plays a state from its beginning (also the state playing now). False for an unknown name.
  bool Play(const std::string& state);
  // Plays the state the trigger names (or the state of that name). False when neither exists.
  bool SetTrigger(const std::string& trigger);
  const std::string& CurrentState() const { return current_; }
  bool IsInState(const std::string& name) const { return current_ == name; }
  float StateTime() const { return static_cast<float>(time_); }
  float NormalizedTime() const;
  // True while the current state runs (a state without loop ends at its length).
  bool IsPlaying() const { return !current_.empty() && !ended_; }

  void OnEnable() override;
  void Update() override;

 private:
  const AnimState* Find(const std::string& name) const;
  void ApplyPose(const AnimState& s, float t);
  std::string current_;
  double time_ = 0;
  bool ended_ = false;
};

// --- Skeletal figure stand-in --------------------------------------------------------------

// A figure drawn as layered sprites (its direct children) with procedural motion chosen by
// the animation's name: "idle..." bobs, "happy..." jumps, "fun..." wiggles, "sad..." droops,
// "atteck"/"attack..." lunges; any other name sways gently. One track (0) plays one animation
// at a time; animations can be queued to start after a delay.
struct FigureAnimation {
  std::string name;
  float duration = 1.f;
};

class SkeletonFigure : public Component {
 public:
  std::vector<FigureAnimation> animations;  // lengths by name (others last 1 s)
  float amplitude = 4.f;                    // motion size in the figure's local units
  float timeScale = 1.f;
  bool ignoreTimeScale = false;
  // Runs when an animation without loop reaches its end, with its name.
  std::function<void(const std::string&)> onComplete;

  // Plays an animation at once, replacing the current one and the queue.
  void SetAnimation(int track, const std::string& name, bool loop);
  // Queues an animation. A delay above 0 counts from the start of the animation before it in
  // the queue (or the current one); 0 or below starts it when that one ends (looped ones end
  // after one play).
  void AddAnimation(int track, const std::string& name, bool loop, float delay);
  void ClearTrack(int track = 0);
  // The name of the animation playing on the track ("" when none).
  std::string CurrentAnimationName(int track = 0) const;
  bool CurrentLoops() const { return loop_; }
  float AnimationTime() const { return static_cast<float>(time_); }
  size_t QueuedCount() const { return queue_.size(); }
  float Duration(const std::string& name) const;

  void Awake() override;
  void Update() override;

 private:
  struct Entry {
    std::string name;
    bool loop = false;
    float delay = 0;
  };
  struct Rest {
    Weak<Object> layer;
    Vec3 pos, scale;
    float rot = 0;
  };
  void Start(const Entry& e);
  void Pose();
  void CaptureRest();

  std::string current_;
  bool loop_ = false;
  bool completed_ = false;
  double time_ = 0;
  std::vector<Entry> queue_;
  std::vector<Rest> rest_;
};

}  // namespace eng
