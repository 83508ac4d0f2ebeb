#pragma once
// The game manager's share of the platform services: games-service sign-in for a purpose, the
// outcome of a cloud save or load told to the player, and the cloud slot's delete.
//
// A sign-in for Save or Load runs the cloud save or load once it succeeds; the outcome is told
// when the save or load has completed ("Save Complete", "Save Failed", "Load Complete",
// "Load Failed"), never earlier, and a completion that comes after a failure was told changes
// nothing.
#include <functional>
#include <string>

#include "engine/Object.h"

class CloudSaveScreen;
class UIContainer;

class ServicesPart {
 public:
  enum class eLogInType { Null = 0, Title = 1, Achieve = 2, LeaderBoard = 3, Save = 4, Load = 5, Option = 6 };
  enum class eSignInType { Guest = 0, Google = 1, IOS = 2 };
  enum class AchieveState {
    None = 0, Gold, Music, Memory, Reward, ActiveTalk, BuyProduct, BuyAdmission, Quiz, StarCollect, UseItem,
    StageClear, StageFail, GetStar
  };
  using LogInCallBack = std::function<void()>;

  // A purposed sign-in is being handed to the games service.
  bool isProgressLogIn = false;
  bool GetisAutoLogin() const { return m_isAutoLogIn; }
  // Also stores "True" or "False" under "isAutoLogin".
  void SetisAutoLogin(bool v);
  std::string Account;
  eSignInType SignInType = eSignInType::Guest;
  AchieveState mStateMent = AchieveState::None;

  // The title's set-up of the games-service client: saved games on, debug log off; nobody is
  // signed in.
  void InitLogIn();
  void TryGoogleLogIn(eLogInType type);
  void GoogleLogIn(LogInCallBack successCB, LogInCallBack failCB);
  bool GoogleLogInCheck() const;
  void GoogleNoTryLogIn();
  void GoogleLogOut();
  void UnlockAchievement(AchieveState caseNum, int score);
  void ReportRanking(int /*score*/) {}

  // The sign-in callbacks of the purposes Save and Load, and of a failed sign-in.
  void CB_GoogleLogin_Save();
  void CB_GoogleLogin_Load();
  void CB_GoogleLoginFail();
  // The outcome of the save or load that has just completed (the cloud save calls these).
  void SaveCheck();
  void LoadCheck();

  // Deletes the player's cloud slot (signing in first when needed).
  void DeleteCloudData();

  // The screen that asked for the save or load (the options popup), while it is open.
  eng::Weak<UIContainer> mCloudSaveScreen;
  CloudSaveScreen* OpenCloudSaveScreen() const;

 private:
  bool m_isAutoLogIn = false;
};
