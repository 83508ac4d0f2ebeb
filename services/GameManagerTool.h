#pragma once
// The client of the game-service server: the daily configuration with its banner (fetched at
// start, at most once a calendar day) and the two customer-service requests. Every request is a
// POST of a compact JSON record to the base address + the command; the answer's integer
// "result" is 0 on success. Answers that are not JSON, banners that are too large or not a
// picture, links that are not http or https and reward values that are negative or would
// overflow the coins are refused. The report of the last request stays in ResultString.
#include <functional>
#include <map>
#include <string>

#include "engine/Engine.h"
#include "platform/Clock.h"

class GameManagerTool : public eng::Component {
 public:
  static GameManagerTool* Instance();

  std::string defaulturl;  // the base address; the command name is appended
  int Success = 0;
  platform::DateTime responseTime;
  std::string ResultString;
  std::string EndLine = "\n";

  // The configuration's banner: the picture's bytes (PNG or JPEG, checked) and size, and its link.
  std::string BannerImage;
  int BannerWidth = 0, BannerHeight = 0;
  bool HasBanner() const { return !BannerImage.empty(); }
  std::string AndroidURL;

  static const std::map<int, std::string>& ErrorDic();
  // The text of a result code ("empty error message" for one not in the table).
  static std::string ErrorText(int code);

  void Start() override;

  void SendRequestConfig();
  void SendRequestCSName(std::function<void()> action);
  void SendRequestCSReward();
  // The base address: set from the network settings when empty; the address in use is logged.
  const std::string& DefaultURL();
  bool Init();

  // Bounds of an answer.
  static constexpr size_t kMaxBannerBase64 = 512 * 1024;
  static constexpr int kMaxBannerSide = 2048;
  static constexpr double kRequestSeconds = 10.0;

  // The decoded picture's bytes when `base64` is a PNG or JPEG picture within the bounds;
  // false (and `why`) otherwise. Exposed for tests.
  static bool CheckBanner(const std::string& base64, std::string& bytes, int& w, int& h, std::string& why);

 private:
  void Send(const std::string& command, const std::string& routine, const std::string& body,
            std::function<void(int result, const std::string& answer)> work, std::function<void()> callback);
  void setMethodName(const std::string& type);
  void setResultMessage(int key);
  void startLoading();
  void endLoading();
  void UseBanner(const std::string& base64);

  static inline eng::Weak<GameManagerTool> sInstance;
};
