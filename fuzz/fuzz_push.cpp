// The push inbox file (push_inbox.json in the data folder) and a --push message: read, checked
// and delivered to a listener.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/PrefStore.h"
#include "platform/PushInbox.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::Text(data, size);
  platform::PushMessaging push;
  for (auto& e : platform::PushMessaging::ParseInbox(text, "push_inbox.json")) push.Queue(std::move(e.message));
  push.QueueCommandLine(text);
  long long gold = 0;
  push.Subscribe([](const std::string&) {}, [&](const platform::PushMessage& m) {
    if (auto it = m.data.find("gold"); it != m.data.end())
      if (auto g = platform::PushMessaging::ParseGold(it->second)) gold += *g;
  });
  push.Pump();
  return 0;
}
