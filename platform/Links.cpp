/*
 * Checks a link's form and passes it to the opener the app has set. OpenLink tests the link before
 * it looks for an opener, so a refused link never reaches one.
 */
#include "platform/Links.h"

#include <cctype>

#include "platform/Log.h"

namespace platform {

namespace {
LinkOpenerFn& Opener() {
  static LinkOpenerFn fn;
  return fn;
}
}  // namespace

void SetLinkOpener(LinkOpenerFn fn) { Opener() = std::move(fn); }

bool IsWebLink(const std::string& url) {
  std::string lower;
  for (char c : url.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  size_t rest = 0;
  if (lower.rfind("https://", 0) == 0) rest = 8;
  else if (lower.rfind("http://", 0) == 0) rest = 7;
  else return false;
  if (url.size() <= rest || url[rest] == '/') return false;  // a host must follow
  for (unsigned char c : url)
    if (c <= ' ' || c == 0x7f) return false;
  return true;
}

bool OpenLink(const std::string& url) {
  if (!IsWebLink(url)) {
    Log(kLogWarning, "Link not opened: \"" + url + "\" is not an http or https link");
    return false;
  }
  if (!Opener()) {
    Log(kLogInfo, "Link " + url + " (no browser to open it)");
    return false;
  }
  const bool ok = Opener()(url);
  if (!ok) Log(kLogWarning, "Link " + url + " could not be opened");
  return ok;
}

}  // namespace platform
