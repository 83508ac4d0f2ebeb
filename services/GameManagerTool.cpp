/*
 * Sends three requests to the game-service server and stores what comes back: the day's
 * configuration in the plain preferences and the banner fields, the customer-service name for
 * later reward requests, and rewards as coins or the NoAds flag. Send carries each of them: it
 * checks that the answer is a JSON object with an integer result, hands it to the request's work
 * function, then runs the callback. A transport failure skips the work but still runs the
 * callback. ResultString is shared: Send starts it afresh, then the work function and endLoading
 * append to it, so that order has to stay.
 */
#include "services/GameManagerTool.h"

#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "core/MsgPopupUI.h"
#include "core/PopupServices.h"
#include "engine/Log.h"
#include "lobby/LobbyUI.h"
#include "platform/Http.h"
#include "platform/PrefStore.h"
#include "services/CloudSaveDocument.h"

namespace {

using json = nlohmann::ordered_json;
constexpr const char* kPackageName = "com.quorvel.fernwick";

platform::PrefStore& Plain() { return platform::Prefs(); }

// Collects six bits per character in acc and emits a byte whenever eight or more are waiting. For
// "TWFu", T is 19 and W is 22, so acc is 19 * 64 + 22 = 1238 with 12 bits; shifting out the 4
// spare bits gives 77, the letter M. Line breaks are skipped, and spare bits left at the end are
// dropped. An empty text gives an empty string, not nullopt.
std::optional<std::string> Base64Decode(const std::string& in) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  out.reserve(in.size() / 4 * 3);
  uint32_t acc = 0;
  int bits = 0, pad = 0;
  for (char c : in) {
    if (c == '\r' || c == '\n') continue;
    if (c == '=') {
      ++pad;
      continue;
    }
    const int v = value(c);
    if (v < 0 || pad) return std::nullopt;  // a stray character, or data after the padding
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xff));
    }
  }
  if (pad > 2) return std::nullopt;
  return out;
}

// A stream prints up to six significant digits without trailing zeros, so 0.25 stays "0.25" where
// std::to_string would give "0.250000".
std::string Seconds(double s) {
  std::ostringstream o;
  o << s;
  return o.str();
}

}  // namespace

GameManagerTool* GameManagerTool::Instance() { return sInstance.get(); }

const std::map<int, std::string>& GameManagerTool::ErrorDic() {
  static const std::map<int, std::string> kDic = {
      {0, "성공"},
      {401, "잘못된 요청입니다 (Request 객체 생성불가)"},
      {900, "Proc Exception Error"},
      {901, "Proc ExecContext Error"},
      {902, "Proc QueryContext Error"},
      {903, "Database Query Scan Error"},
      {904, "Database Query Error"},
      {999, "Database Connection Error"},
      {1401, "존재하지 않는 프로젝트 입니다"},
      {1402, "이미 존재하는 패키지명 입니다"},
      {1403, "동일한 인앱 상품명이 존재합니다"},
      {1404, "삭제할 인앱 상품이 존재하지 않습니다"},
      {1405, "존재하지 않는 배너 입니다"},
      {2401, "[CS] 존재하지 않는 csName 입니다"},
      {2402, "[CS] 지급할 아이템이 없습니다"},
      {2403, "[CS] 존재하지 않는 프로젝트, projectUID 확인이 필요합니다"},
  };
  return kDic;
}

std::string GameManagerTool::ErrorText(int code) {
  auto it = ErrorDic().find(code);
  return it == ErrorDic().end() ? "empty error message" : it->second;
}

const std::string& GameManagerTool::DefaultURL() {
  if (defaulturl.empty()) defaulturl = platform::Network().ServerBase();
  eng::LogInfo("Service server: ", defaulturl.empty() ? std::string("(none set)") : defaulturl);
  return defaulturl;
}

bool GameManagerTool::Init() {
  defaulturl = platform::Network().ServerBase();
  return true;
}

void GameManagerTool::Start() {
  sInstance = this;
  defaulturl = platform::Network().ServerBase();
  GetObject()->DontDestroyOnLoad();
  // Without network, the configuration stored earlier today is not read here either, so the banner
  // fields keep their empty defaults.
  if (platform::Network().Reachable()) SendRequestConfig();
}

void GameManagerTool::setMethodName(const std::string& type) { ResultString = "task : " + type + EndLine; }
void GameManagerTool::setResultMessage(int key) {
  ResultString += "result : " + std::to_string(key) + "  => " + ErrorText(key) + EndLine;
}
void GameManagerTool::startLoading() { responseTime = platform::Clock().Now(); }
void GameManagerTool::endLoading() {
  ResultString += "responseTime : " + Seconds(platform::Clock().Now().SecondsSince(responseTime)) + EndLine;
}

// The checks go from cheap to costly: text length, Base64, file signature, then the real decoding
// for the size. The length limit also bounds the later work: 524,288 characters decode to at most
// 393,216 bytes, which fits the int that SDL takes. w and h are already written when the size
// check fails, whereas bytes is filled on success alone, so callers must go by the return value.
bool GameManagerTool::CheckBanner(const std::string& base64, std::string& bytes, int& w, int& h, std::string& why) {
  if (base64.size() > kMaxBannerBase64) {
    why = "the banner picture is too large (" + std::to_string(base64.size()) + " characters)";
    return false;
  }
  auto decoded = Base64Decode(base64);
  if (!decoded) {
    why = "the banner picture is not Base64";
    return false;
  }
  static const std::string kPng("\x89PNG\r\n\x1a\n", 8), kJpeg("\xff\xd8\xff", 3);
  if (decoded->compare(0, kPng.size(), kPng) != 0 && decoded->compare(0, kJpeg.size(), kJpeg) != 0) {
    why = "the banner is not a PNG or JPEG picture";
    return false;
  }
  // SDL reads straight from decoded's memory without copying it, so decoded must stay unchanged
  // until the surface is loaded. The 1 makes IMG_Load_RW close rw, on failure too.
  SDL_RWops* rw = SDL_RWFromConstMem(decoded->data(), static_cast<int>(decoded->size()));
  SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!s) {
    why = std::string("the banner picture does not decode: ") + IMG_GetError();
    return false;
  }
  w = s->w;
  h = s->h;
  SDL_FreeSurface(s);
  if (w <= 0 || h <= 0 || w > kMaxBannerSide || h > kMaxBannerSide) {
    why = "the banner picture's size is out of bounds";
    return false;
  }
  bytes = std::move(*decoded);
  return true;
}

// A refused picture empties the fields, which makes HasBanner false instead of leaving an earlier
// banner up.
void GameManagerTool::UseBanner(const std::string& base64) {
  std::string why;
  std::string bytes;
  int w = 0, h = 0;
  if (!CheckBanner(base64, bytes, w, h, why)) {
    eng::LogWarning("Service server: ", why, "; no banner");
    BannerImage.clear();
    BannerWidth = BannerHeight = 0;
    return;
  }
  BannerImage = std::move(bytes);
  BannerWidth = w;
  BannerHeight = h;
}

// Without a stamp of today this asks the server. The stamp is written after a successful answer
// alone, so a failed request is tried again at the next call. With a stamp of today the stored
// link and picture are used, and the picture goes through CheckBanner again because the
// preferences hold its Base64 text, not the bytes. A bannerUID of 0 means there is no banner.
void GameManagerTool::SendRequestConfig() {
  const platform::DateTime today = platform::Clock().Now();
  if (Plain().HasKey("ConfigTime")) {
    auto stamp = platform::DateTime::FromTickText(Plain().GetString("ConfigTime"));
    // Today's configuration only: a stamp of another date (earlier or later) is stale.
    if (stamp && stamp->Date() == today.Date()) {
      AndroidURL = Plain().GetString("androidUrl");
      if (Plain().GetInt("bannerUID", 0) != 0) UseBanner(Plain().GetString("bannerImage"));
      eng::LogInfo("컨픽 여기만 탄다.");
      return;
    }
  }
  startLoading();
  const json req{{"packageName", kPackageName}};
  Send("config", "Config", req.dump(), [this](int result, const std::string& answer) {
    if (result != Success) return;
    const json j = json::parse(answer, nullptr, false);
    // Fetching the member as json and testing its type avoids the exception value() throws when a
    // typed default does not match; a missing or wrong member reads as empty here, or as 0 in
    // number.
    auto text = [&](const char* k) {
      const json v = j.value(k, json());
      return v.is_string() ? v.get<std::string>() : std::string();
    };
    auto number = [&](const char* k) {
      const json v = j.value(k, json());
      return v.is_number_integer() ? v.get<long long>() : 0LL;
    };
    const long long uid = number("bannerUID");
    std::string url = text("androidUrl");
    if (!url.empty() && !platform::IsHttpUrl(url)) {
      eng::LogWarning("Service server: the banner's link is not an http or https address; dropped");
      url.clear();
    }
    std::string image = text("bannerImage");
    std::string bytes;
    int w = 0, h = 0;
    std::string why;
    if (uid != 0 && !CheckBanner(image, bytes, w, h, why)) {
      eng::LogWarning("Service server: ", why, "; the configuration's banner is not kept");
      image.clear();
    }
    // Clamped before the cast, since a plain cast of 4294967296 would give 0, which the cached
    // path takes for no banner; clamped, it is stored as 2147483647.
    Plain().SetInt("bannerUID", static_cast<int>(std::clamp<long long>(uid, INT_MIN, INT_MAX)));
    Plain().SetString("bannerName", text("bannerName"));
    Plain().SetString("androidUrl", url);
    Plain().SetString("bannerImage", image);
    Plain().SetString("ConfigTime", platform::Clock().Now().TickText());
    AndroidURL = url;
    ResultString += "percent : " + std::to_string(number("percent")) + EndLine;
    ResultString += "bannerUID : " + std::to_string(uid) + EndLine;
    ResultString += "bannerName : " + text("bannerName") + EndLine;
    ResultString += "androidUrl : " + url + EndLine;
    ResultString += "iosUrl : " + text("iosUrl") + EndLine;
    ResultString += "bannerImage Length : " + std::to_string(text("bannerImage").size()) + EndLine;
    if (uid != 0 && !image.empty()) {
      BannerImage = std::move(bytes);
      BannerWidth = w;
      BannerHeight = h;
    }
  }, [this] { endLoading(); });
}

// action is wrapped into Send's callback, so it runs after success and failure alike, and after
// the name is stored when there is one. The stored CSName is what SendRequestCSReward sends.
void GameManagerTool::SendRequestCSName(std::function<void()> action) {
  startLoading();
  const json req{{"packageName", kPackageName}};
  Send("csNameCreate", "CsNameCreate", req.dump(), [this](int result, const std::string& answer) {
    if (result != Success) return;
    const json v = json::parse(answer, nullptr, false).value("csName", json());
    if (!v.is_string() || v.get<std::string>().empty() || v.get<std::string>().size() > 64) {
      eng::LogWarning("Service server: the customer-service name in the answer is not one");
      return;
    }
    ResultString += "csName : " + v.get<std::string>() + EndLine;
    Plain().SetString("CSName", v.get<std::string>());
    GameManager::Instance()->ShowMsgPopup(MsgPopupType::OK, PopupMsg("Complete"));
  }, [this, action] {
    if (action) action();
    endLoading();
  });
}

void GameManagerTool::SendRequestCSReward() {
  startLoading();
  const json req{{"packageName", kPackageName}, {"csName", Plain().GetString("CSName")}};
  Send("csReward", "CsReward", req.dump(), [this](int result, const std::string& answer) {
    GameManager* gm = GameManager::Instance();
    // 2402 is the server's code for nothing to give; it gets its own message ahead of the general
    // test, which ends other failures without one.
    if (result == 2402) {
      gm->ShowMsgPopup(MsgPopupType::OK, PopupMsg("No Reward"));
      return;
    }
    if (result != Success) return;
    const json rewards = json::parse(answer, nullptr, false).value("rewards", json());
    if (!rewards.is_array()) {
      eng::LogWarning("Service server: the answer holds no reward list");
      return;
    }
    // Every reward lands in this frame, so the store commits them together.
    for (const json& r : rewards) {
      // value() throws on anything but an object or null member lookup it can serve, so an entry
      // of another kind is read as null; it then fails the whole-number test and is skipped.
      const json type = r.is_object() ? r.value("type", json()) : json();
      const json value = r.is_object() ? r.value("value", json()) : json();
      const std::string t = type.is_string() ? type.get<std::string>() : std::string();
      if (!value.is_number_integer()) {
        eng::LogWarning("Service server: a reward of type \"", t, "\" has no whole value; refused");
        continue;
      }
      const long long v = value.get<long long>();
      ResultString += "type : " + t + ", value : " + std::to_string(v) + EndLine;
      if (t == "coin") {
        // Subtracting the present coins from the limit, in long long, keeps a huge v from
        // overflowing as a sum would. With 99,999,000 coins a reward of 999 just fits and 1,000 is
        // refused.
        if (v < 0 || v > static_cast<long long>(cloudsave::kMaxCoins) - gm->GetiCoin()) {
          eng::LogWarning("Service server: a coin reward of ", v, " is negative or too large; refused");
          continue;
        }
        gm->SetiCoin(gm->GetiCoin() + static_cast<int>(v));
      } else if (t == "noads") {
        eng::LogInfo("광고제거 안먹을때  cs처리 ");
        Plain().SetString("NoAds", "True");
      }
    }
    if (LobbyUI* lobby = gm->mLobbyUI.get()) lobby->UpdateText();
    gm->ShowMsgPopup(MsgPopupType::OK, PopupMsg("CS Complete"));
  }, [this] { endLoading(); });
}

// work sees whatever integer result the server gave, error codes included, and must test it
// itself. The work functions capture a bare this, which holds because the handler checks self
// before it calls them; when the component is gone, neither work nor callback runs.
void GameManagerTool::Send(const std::string& command, const std::string& routine, const std::string& body,
                           std::function<void(int, const std::string&)> work, std::function<void()> callback) {
  platform::HttpRequest req;
  // DefaultURL fills defaulturl when it is empty, so this must come before the test of defaulturl
  // below. The command is joined on without a separator: any slash must already end the base
  // address.
  req.url = DefaultURL() + command;
  req.body = body;
  req.timeoutSeconds = kRequestSeconds;
  eng::Weak<GameManagerTool> self(this);
  auto transportError = [self, routine, callback](const std::string& error, const std::string& url) {
    GameManagerTool* me = self.get();
    if (!me) return;
    me->setMethodName(routine);
    me->ResultString += "www error : " + error + me->EndLine;
    me->ResultString += "www url : " + url + me->EndLine;
    if (callback) callback();
  };
  if (defaulturl.empty() || !platform::Network().Reachable()) {
    transportError("no network", req.url);
    return;
  }
  const std::string url = req.url;
  platform::Http().Post(std::move(req), [self, routine, url, work, callback, transportError](const platform::HttpResponse& r) {
    GameManagerTool* me = self.get();
    if (!me) return;
    platform::Network().ReportContact(!r.Unreachable());
    if (!r.Ok()) {
      transportError(platform::OutcomeName(r.outcome), url);
      return;
    }
    const json j = json::parse(r.body, nullptr, false);
    const json code = j.is_object() ? j.value("result", json()) : json();
    if (!code.is_number_integer()) {
      // A body that is not the answer's JSON record is a failure, whatever the status.
      transportError("the answer is not a JSON record (HTTP " + std::to_string(r.status) + ")", url);
      return;
    }
    me->setMethodName(routine);
    const int result = code.get<int>();
    me->setResultMessage(result);
    work(result, r.body);
    if (callback) callback();
  });
}
