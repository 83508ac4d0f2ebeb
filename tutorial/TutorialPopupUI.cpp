#include "tutorial/TutorialPopupUI.h"

void TutorialPopupUI::Show() { ShowInit(150, false); }
