#pragma once
// Push messaging, as a local stand-in: messages come from an inbox file in the data folder
// ("push_inbox.json") and from the command line (`gullhaven --push gold=300`). Token and
// message events, and the answer of the dependency check, are delivered by Pump(), which the
// frame loop calls on the game thread; nothing is delivered from any other thread.
//
// The inbox file holds one message object or a list of them:
//   [{"from": "harbour-office", "data": {"gold": "300"}}]
// It is read when it appears and removed once read. A "gold" value that is not a whole number
// from 0 to 100000 is dropped from the message with a log line. Each message is delivered once:
// while the file cannot be removed, the messages of it that were delivered are remembered in the
// preference store (with the reward they brought, in the same save) and not delivered again.
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace platform {

struct PushMessage {
  std::string from;
  std::map<std::string, std::string> data;
};

// A message of the inbox file and what marks it as delivered (two equal messages of one file
// have two marks).
struct InboxEntry {
  PushMessage message;
  std::string mark;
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
  // The messages of an inbox file's text (entries that are not messages are logged and left out).
  static std::vector<InboxEntry> ParseInbox(const std::string& text, const std::string& fileName);
  // The preference entry of the marks of delivered messages whose file could not be removed.
  static constexpr const char* kDeliveredKey = "PushInbox_Delivered";

  // Back to a fresh stand-in (tests).
  void Reset();
  // Test hook: removes the inbox file in place of the file system (an error in `ec` is a file
  // that could not be removed). Empty: the file system's remove.
  using Remover = std::function<void(const std::filesystem::path&, std::error_code& ec)>;
  void SetRemoverForTest(Remover r) { remover_ = std::move(r); }

 private:
  void ReadInboxFile();
  static PushMessage Checked(PushMessage m);
  void MarkDelivered(const std::string& mark);

  std::filesystem::path inboxFile_;
  int pollCountdown_ = 0;
  std::deque<InboxEntry> pending_;  // a mark only while the inbox file could not be removed
  bool inboxStuck_ = false;
  Remover remover_;  // the inbox file could not be removed: delivered messages are marked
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
