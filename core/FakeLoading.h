#pragma once
// The loading curtain: a full-screen picture under "Loading Root/FakeLoading" that fades in
// before a scene change and fades out once the new scene runs. It lives for the whole run.
//
//   down --FakeLoadingComing--> fading in (isLoading, back key off) --fade ends--> up (NextScene)
//        <--ResettoTexture-- fading out <--FakeLoadingOut--
//
// A new FakeLoadingComing in any state starts a new fade-in from the alpha the curtain shows,
// with a new picture. The fades run in real time, so a paused game (time scale 0) still loads.
#include "engine/Engine.h"

namespace eng {
class Sprite;
class Tweener;
}  // namespace eng

class FakeLoading : public eng::Component {
 public:
  // Adopts a curtain component in the loaded scenes, or makes "FakeLoading Instance" to carry
  // one; Init runs on it either way.
  static FakeLoading* Instance();
  static bool Exists() { return static_cast<bool>(sInstance); }

  // Finds the curtain "Loading Root/FakeLoading" and its picture "FakeTexture".
  void Init();

  // The component keeps its object across scene loads from the moment it is made.
  void Awake() override;
  void OnApplicationQuit() override;

  // Raises the curtain over a loading picture drawn from [from, to).
  void FakeLoadingComing(int from, int to);
  // Lowers it.
  void FakeLoadingOut();
  // Shows loading picture i, drawn uniformly from [from, to); keeps the picture shown when the
  // picture cache holds none.
  void RandomTextureChange(int from, int to);
  // The fade-in's finish: the scene loads may go on.
  void NextSceneGo();
  // The fade-out's finish: picture hidden, curtain down, back key on.
  void ResettoTexture();
  bool GetisLoading() const { return isLoading; }

  eng::Weak<eng::Sprite> FakeLoadingTexture;  // the curtain's picture ("FakeTexture")
  eng::Weak<eng::Object> FakeLoadingTween;    // the curtain ("Loading Root/FakeLoading")
  bool isLoading = false;
  bool NextScene = false;
  // The picture number shown last (-1: none yet); for tests and the log.
  int miShownPicture = -1;

 private:
  eng::Tweener* CurtainTweener() const;

  static eng::Weak<FakeLoading> sInstance;
  static eng::Weak<eng::Object> sCarrierObject;
};
