#pragma once
// The app store, as a local stand-in: nothing is sold for money on the desktop. A purchase
// succeeds, fails or is cancelled as the settings say, and its answer comes at the next Pump.
// A purchase that succeeded stays pending (kept in a file beside the progress) until the game
// acknowledges it, and a pending one is handed to the game again at the next start, as a
// phone's store does, so a game killed between the purchase and its grant loses nothing.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {

enum class PurchaseResult { Success, Failed, Cancelled };

struct Receipt {
  std::string orderId;
  std::string productId;
};

class StoreClient {
 public:
  using PurchaseFn = std::function<void(PurchaseResult, const Receipt&)>;
  using PendingFn = std::function<void(const Receipt&)>;

  // What every purchase does (settings and tests).
  void SetOutcome(PurchaseResult r) { outcome_ = r; }
  PurchaseResult Outcome() const { return outcome_; }
  // Where unacknowledged purchases are kept; empty: in memory only.
  void SetPendingFile(std::filesystem::path file);
  // Receives the purchases an earlier run did not acknowledge (at the next Pump after it is set).
  void SetPendingHandler(PendingFn fn);

  // The price text of a product ("" for an unknown one).
  std::string PriceOf(const std::string& productId) const;
  void SetPrice(const std::string& productId, std::string price) { prices_[productId] = std::move(price); }

  void Purchase(const std::string& productId, PurchaseFn done);
  // The game has granted the purchase and stored it: the store forgets it.
  void Acknowledge(const std::string& orderId);
  const std::vector<Receipt>& Pending() const { return pending_; }

  void Pump();
  void Reset() { *this = StoreClient(); }

 private:
  void Load();
  void Save() const;

  PurchaseResult outcome_ = PurchaseResult::Success;
  std::filesystem::path file_;
  std::vector<Receipt> pending_;
  std::vector<std::function<void()>> due_;
  PendingFn onPending_;
  bool pendingHanded_ = false;
  std::map<std::string, std::string> prices_;
  unsigned long long nextOrder_ = 1;
};

StoreClient& Store();

}  // namespace platform
