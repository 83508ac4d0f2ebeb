#pragma once
// The coin shop: four coin packages and three 3-day packages bought through the app store, and
// one free-coin advert a calendar day. It opens from the lobby (with or without the lobby's
// bottom bar) and in the stage scene, and is where every "coins short" of the game leads; when
// it closes it can hand back to the continue popup or to the skill shop that sent the player.
//
// A purchase's grant, its 3-day mark and the store's receipt land in one commit of the saved
// progress, and only then is the purchase acknowledged to the store: a game killed in between
// finds the purchase pending at its next start and grants it then, exactly once.
#include <array>
#include <functional>
#include <string>

#include "core/UIContainer.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng
namespace platform {
struct Receipt;
}

class CoinShopPopupUI : public UIContainer {
 public:
  // What a package holds: coins, start boosts 0..2, skill items 0..3.
  struct Contents {
    int coins = 0;
    std::array<int, 3> boosts{};
    std::array<int, 4> items{};
  };
  static constexpr int kPackages = 7;
  // The store's product of a package button (1..7), and the button of a product (0: none).
  static const char* ProductOf(int button);
  static int ButtonOf(const std::string& product);
  // The contents of a package button: a 3-day package's plus contents while it is active.
  static Contents ContentsOf(int button, bool active);
  // The amount label of a button ("2000" for package 1, ...).
  static const char* AmountOf(int button);

  // Grants a purchase the store reports, once: the contents, a 3-day package's flag and date,
  // and the receipt's mark, all in this frame; false when the receipt was granted before or
  // names no product. The store is told after the commit.
  static bool GrantPurchase(const platform::Receipt& receipt);
  // Makes the store hand over the purchases an earlier run did not finish (once, at start-up).
  static void ResumePendingPurchases();

  bool mbOpenForMovecount = false;
  int miBuyItemIndex = -1;
  float TimeController = 40.f;

  void Start() override;
  void Loop() override;
  void OnBackKey() override;
  void OnClick(eng::Object* o) override;
  void ChangeLanguage() override;

  void Show(bool isOpenForMovecount, int iBuyItemIndex, bool Lobby_NoBottom);
  void Buy(int button);
  void ClickCloseButton();
  // The free-coin advert's reward.
  void CB_FreeCoin();

  // The continue popup's hand-back after the shop closed (set by the continue popup's opener).
  // A shop opened for skill item 1..3 opens that item's skill shop when it closes.
  static std::function<void()>& ContinuePopupOpener();

 private:
  void RefreshBadges();
  void RefreshCountdowns();
  void RefreshFreeCoin();
  eng::Routine Co_FreeCoinDisplay();
  eng::Routine CoinUpdate();
  void SetPrices();
  eng::Object* List() const;

  bool mbGame = false;  // the in-game layout
  bool mbClosing = false;
};

namespace lobbyshop {

// The coin shop's Show operation (GameManager.ShowCoinShopPopup): made from its template and
// pushed on the focus stack.
CoinShopPopupUI* ShowCoinShopPopup(int isOpenForMovecount, int iBuyItemIndex, int Lobby_NoBottom);

}  // namespace lobbyshop
