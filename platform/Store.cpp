/*
 * Simulates store purchases whose answers wait in a queue until Pump runs them. A successful
 * purchase goes into the pending list and its file at once, and leaves both only through
 * Acknowledge. Pump also passes the pending list once to the handler, so the file should be set
 * before the Pump that does this.
 */
#include "platform/Store.h"

#include <chrono>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace platform {

namespace fs = std::filesystem;
using json = nlohmann::json;

void StoreClient::SetPendingFile(fs::path file) {
  file_ = std::move(file);
  Load();
}

void StoreClient::SetPendingHandler(PendingFn fn) {
  onPending_ = std::move(fn);
  pendingHanded_ = false;
}

std::string StoreClient::PriceOf(const std::string& productId) const {
  auto it = prices_.find(productId);
  return it == prices_.end() ? std::string() : it->second;
}

void StoreClient::Load() {
  pending_.clear();
  if (file_.empty()) return;
  std::ifstream in(file_);
  if (!in) return;
  // Parsing without exceptions turns broken JSON into a discarded value, which fails the array
  // test below.
  json j = json::parse(in, nullptr, false);
  if (!j.is_array()) {
    Log(kLogWarning, "Store: " + file_.string() + " is not a list of purchases; ignored");
    return;
  }
  for (const json& r : j)
    if (r.is_object() && r.value("orderId", json()).is_string() && r.value("productId", json()).is_string())
      pending_.push_back({r["orderId"].get<std::string>(), r["productId"].get<std::string>()});
}

void StoreClient::Save() const {
  if (file_.empty()) return;
  json j = json::array();
  for (const Receipt& r : pending_) j.push_back({{"orderId", r.orderId}, {"productId", r.productId}});
  // The list is written beside the real file and then renamed over it, so a failed write leaves
  // the old list whole.
  const fs::path tmp = file_.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << j.dump() << "\n";
    out.flush();
    if (!out) {
      Log(kLogError, "Store: cannot write " + tmp.string());
      return;
    }
  }
  std::error_code ec;
  fs::rename(tmp, file_, ec);
  if (ec) Log(kLogError, "Store: cannot replace " + file_.string() + ": " + ec.message());
}

void StoreClient::Purchase(const std::string& productId, PurchaseFn done) {
  const PurchaseResult r = outcome_;
  Receipt receipt;
  receipt.productId = productId;
  if (r == PurchaseResult::Success) {
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    receipt.orderId = "GH." + std::to_string(now) + "." + std::to_string(nextOrder_++);
    pending_.push_back(receipt);
    Save();
  }
  due_.push_back([r, receipt, done] {
    if (done) done(r, receipt);
  });
}

void StoreClient::Acknowledge(const std::string& orderId) {
  const size_t before = pending_.size();
  std::erase_if(pending_, [&](const Receipt& r) { return r.orderId == orderId; });
  if (pending_.size() != before) Save();
}

void StoreClient::Pump() {
  std::vector<std::function<void()>> due;
  // A callback may make another purchase; swapping the queue out first keeps this loop valid and
  // leaves the new answer for the next Pump.
  due.swap(due_);
  for (auto& fn : due) fn();
  if (onPending_ && !pendingHanded_) {
    pendingHanded_ = true;
    // The handler may call Acknowledge, which erases from pending_, so the loop walks a copy.
    const std::vector<Receipt> earlier = pending_;
    for (const Receipt& r : earlier) onPending_(r);
  }
}

StoreClient& Store() {
  static StoreClient store;
  return store;
}

}  // namespace platform
