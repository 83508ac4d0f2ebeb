#pragma once
// Push messaging, as a local stand-in: messages come from an inbox file in the data folder
// ("push_inbox.json") and from the command line (`gullhaven --push gold=300`). Token and
// message events, and the answer of the dependency check, are delivered by Pump(), which the
// frame loop calls on the game thread; nothing is delivered from any other thread.
//
// The inbox file holds one message object or a list of them:
//   [{"from": "harbour-office", "data": {"gold": "300"}}]
// It is read when it appears and removed once read. A "gold" value that is not a whole number
// from 0 to 100000 is dropped from the message with a log line.
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct PushMessage {
  std::string from;
  std::map<std::string, std::string> data;
};

enum class PushDependencyStatus { Available = 0, UnavailableOther = 1 };

class PushMessaging {
 public:
  using TokenHandler = std::function<void(const std::string& token)>;
  using MessageHandler = std::function<void(const PushMessage& message)>;

  static constexpr int kMaxGold = 100000;
  // Pumps between two looks at the inbox file (about half a second at 60 frames a second).
  static constexpr int kInboxPollEvery = 30;

  // Where the inbox file is read from; empty: no file.
  void SetInboxFile(std::filesystem::path file);
  // A "key=value[,key=value...]" message from the command line; false (and nothing queued) when
  // the text is not of that form.
  bool QueueCommandLine(const std::string& text);
  // Queues a message as if the service had sent it.
  void Queue(PushMessage message);

  // Asks for the dependency check; `done` runs at a later Pump with the status.
  void CheckAndFixDependenciesAsync(std::function<void(PushDependencyStatus)> done);
  // Status the stand-in reports (tests set Unavailable).
  void SetDependencyStatus(PushDependencyStatus s) { status_ = s; }
  // Subscribes the two handlers (one of each; a later call replaces them). The registration
  // token is handed out at the next Pump; queued messages follow in order.
  void Subscribe(TokenHandler onToken, MessageHandler onMessage);
  bool Subscribed() const { return static_cast<bool>(onMessage_); }

  // Delivers what is pending: the dependency answer, the token, then the messages.
  void Pump();

  // A whole number from 0 to kMaxGold, digits only.
  static std::optional<int> ParseGold(const std::string& text);

  // Back to a fresh stand-in (tests).
  void Reset();

 private:
  void ReadInboxFile();
  static PushMessage Checked(PushMessage m);

  std::filesystem::path inboxFile_;
  int pollCountdown_ = 0;
  std::deque<PushMessage> pending_;
  std::vector<std::function<void(PushDependencyStatus)>> dependencyAnswers_;
  PushDependencyStatus status_ = PushDependencyStatus::Available;
  TokenHandler onToken_;
  MessageHandler onMessage_;
  bool tokenDue_ = false;
  std::string token_;
};

// The push service of the run.
PushMessaging& Push();

}  // namespace platform
