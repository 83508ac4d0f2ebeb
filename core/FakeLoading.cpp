/*
 * Drives the loading curtain through one tweener: the forward play ends in NextSceneGo, the
 * reverse play in ResettoTexture, and each call sets its own finish callback before it plays. With
 * no tweener the finish runs at once, so a missing curtain does not hold up a scene change. The
 * back key switch is a static of UIContainer that every screen shares; it goes off in
 * FakeLoadingComing and is turned on again in ResettoTexture, so each raise needs a FakeLoadingOut
 * after it.
 */
#include "core/FakeLoading.h"

#include "core/GameManager.h"
#include "core/UIContainer.h"
#include "data/RecollectionTextureLoader.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Tweener.h"
#include "engine/Widgets.h"

eng::Weak<FakeLoading> FakeLoading::sInstance;
eng::Weak<eng::Object> FakeLoading::sCarrierObject;

FakeLoading* FakeLoading::Instance() {
  if (!sInstance) {
    if (FakeLoading* found = eng::FindObjectOfType<FakeLoading>()) {
      sInstance = found;
      found->Init();
    }
  }
  if (!sInstance) {
    eng::Object* carrier = eng::Object::Create("FakeLoading Instance");
    sCarrierObject = carrier;
    FakeLoading* f = carrier->AddComponent<FakeLoading>();
    sInstance = f;
    // sInstance is set before Init runs, so a call to Instance() from within Init finds this
    // component and does not make a second one.
    f->Init();
  }
  return sInstance.get();
}

void FakeLoading::Init() {
  // Exists() is asked first so that looking for the curtain does not itself create a GameManager.
  eng::Object* root = GameManager::Exists() ? GameManager::Instance()->LoadingRootObject()
                                            : eng::Object::FindGlobal("Loading Root");
  eng::Object* curtain = root ? root->Find("FakeLoading") : nullptr;
  if (!curtain) {
    eng::LogOnce(eng::LogLevel::Warning, "Loading curtain \"Loading Root/FakeLoading\" is missing; scene loads go on without it");
    return;
  }
  FakeLoadingTween = curtain;
  if (eng::Object* pic = curtain->Find("FakeTexture")) FakeLoadingTexture = pic->GetComponent<eng::Sprite>();
}

void FakeLoading::Awake() { GetObject()->DontDestroyOnLoad(); }

void FakeLoading::OnApplicationQuit() {
  sInstance.reset();
  sCarrierObject.reset();
}

eng::Tweener* FakeLoading::CurtainTweener() const {
  eng::Object* c = FakeLoadingTween.get();
  return c ? c->GetComponent<eng::Tweener>() : nullptr;
}

void FakeLoading::FakeLoadingComing(int from, int to) {
  UIContainer::mbEnableBackKey = false;
  isLoading = true;
  // Cleared before the tweener test, because without a curtain NextSceneGo sets it again within
  // this same call.
  NextScene = false;
  RandomTextureChange(from, to);
  if (eng::Tweener* t = CurtainTweener()) {
    t->SetOnFinished([this] { NextSceneGo(); });
    t->PlayForward();
  } else {
    NextSceneGo();  // no curtain to fade: the load goes on at once
  }
}

void FakeLoading::FakeLoadingOut() {
  if (eng::Tweener* t = CurtainTweener()) {
    t->SetOnFinished([this] { ResettoTexture(); });
    t->PlayReverse();
  } else {
    ResettoTexture();
  }
}

void FakeLoading::RandomTextureChange(int from, int to) {
  if (RecollectionTextureLoader::FakeLoadingCount() == 0) return;
  const int i = eng::Random::Presentation().Range(from, to);
  const std::string pic = RecollectionTextureLoader::FakeLoadingTexture(i);
  eng::Sprite* s = FakeLoadingTexture.get();
  // A missing sprite or an empty name leaves both the picture and miShownPicture as they were.
  if (!s || pic.empty()) return;
  miShownPicture = i;
  s->SetSpriteName(pic);
  if (!s->GetObject()->ActiveSelf()) s->GetObject()->SetActive(true);
}

void FakeLoading::NextSceneGo() { NextScene = true; }

void FakeLoading::ResettoTexture() {
  if (eng::Sprite* s = FakeLoadingTexture.get()) s->GetObject()->SetActive(false);
  isLoading = false;
  UIContainer::mbEnableBackKey = true;
}
