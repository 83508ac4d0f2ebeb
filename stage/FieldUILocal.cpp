/*
 * Writes localized text into the HUD's labels, found by path under the object this component sits
 * on. Awake caches the main labels as weak handles; a shared caption routine then fills them at
 * start-up and on each language change. The skill panel is filled separately and remembers its
 * last skill number so it can be redrawn. A label that isn't found is skipped.
 */
#include "stage/FieldUILocal.h"

#include "core/GameManager.h"
#include "core/PopupLayoutTypes.h"
#include "data/LM.h"
#include "engine/Layouts.h"
#include "engine/Widgets.h"

namespace {

// Null means either that the path is missing or that its object carries no label.
eng::Label* LabelAt(eng::Object* root, const char* path) {
  eng::Object* o = root->Find(path);
  return o ? o->GetComponent<eng::Label>() : nullptr;
}

void Set(eng::Object* root, const char* path, const std::string& text) {
  if (eng::Label* l = LabelAt(root, path)) l->SetText(text);
}

}  // namespace

void FieldUILocal::Awake() {
  eng::Object* r = GetObject();
  sGoalPush = LabelAt(r, "ShowMission/GoalPush/Ribbon/Title");
  sMove = LabelAt(r, "Top/TopBar/MoveCount/Caption");
  sScore = LabelAt(r, "Top/TopBar/Score/Caption");
  sStage = LabelAt(r, "Top/TopBar/Stage/Caption");
  sShuffle = LabelAt(r, "Shuffle/Label");
  sSkillName = LabelAt(r, "Center/SkillPopup/Name");
  sSKillComment = LabelAt(r, "Center/SkillPopup/Comment");
  sSkillUseText = LabelAt(r, "Center/SkillPopup/UseText");
  SetCaptions();
}

void FieldUILocal::Start() { SetCaptions(); }

void FieldUILocal::ChangeLanguage() { SetCaptions(); }

// Also redraws the skill panel, but only after a skill has been shown: SkillIndex stays -1 until
// ChangeSkill runs.
void FieldUILocal::FieldUILocalizing_ChangeLanguage() {
  SetCaptions();
  if (SkillIndex >= 0) ChangeSkill(SkillIndex);
}

// The number follows a literal 0 in the key, so 3 reads "Game_SkillItem_03_Name"; a two-digit
// number would give "010", not "10".
void FieldUILocal::ChangeSkill(int SkillNumber) {
  SkillIndex = SkillNumber;
  const std::string n = std::to_string(SkillNumber);
  if (eng::Label* l = sSkillName.get()) l->SetText(LM::GetMsg("Game_SkillItem_0" + n + "_Name"));
  if (eng::Label* l = sSKillComment.get()) {
    l->fontSize = 16;
    l->SetText(LM::GetMsg("Game_SkillItem_0" + n + "_Info"));
  }
  if (eng::Label* l = sSkillUseText.get()) l->SetText(LM::GetMsg("Game_SkillUseText"));
}

void FieldUILocal::SetCaptions() {
  const bool extra = GameManager::Exists() && GameManager::Instance()->nowGameType == StageValues::GameType::Type1;
  if (eng::Label* l = sGoalPush.get()) l->SetText(LM::GetMsg("Game_GoalPush_Top"));
  if (eng::Label* l = sMove.get()) l->SetText(LM::GetMsg("Game_MoveCount"));
  if (eng::Label* l = sScore.get()) l->SetText(LM::GetMsg("Game_Score"));
  if (eng::Label* l = sStage.get()) l->SetText(extra ? LM::GetMsg("ExtraType_Level") + ". " : LM::GetMsg("Lobby_Start_Button"));
  if (eng::Label* l = sShuffle.get()) l->SetText(LM::GetMsg("Game_Suffle"));
  // The rest of the HUD's fixed texts.
  eng::Object* r = GetObject();
  // These labels have no cached handle, so each call searches for them by path again.
  Set(r, "Top/TopBar/Mission/Caption", LM::GetMsg("Game_GoalPush_Top"));
  Set(r, "ClearLogo/Label", LM::GetMsg("Game_StageClear"));
  Set(r, "MentObj/Good", LM::GetMsg("Game_Combo_Good"));
  Set(r, "MentObj/Great", LM::GetMsg("Game_Combo_Great"));
  Set(r, "MentObj/Excellent", LM::GetMsg("Game_Combo_Excellent"));
  Set(r, "SkipButten/SkipLabel", LM::GetMsg("Game_Finale_Skip"));
}

void EnsureHudLayoutTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  EnsurePopupLayoutTypes();
  eng::Layouts::RegisterComponent("FieldUILocal", [](eng::Object& obj, const nlohmann::json&, eng::LayoutContext&) {
    return static_cast<eng::Component*>(obj.AddComponent<FieldUILocal>());
  });
}
