#pragma once
// The link opener: a web page in the desktop's browser. Only http and https links are opened; any
// other scheme (file:, javascript:, a program's own) is refused and logged, whoever asks.
#include <functional>
#include <string>

namespace platform {

// What opens a checked link; the app sets the desktop's browser, tests a recorder. Unset, a link
// is logged and not opened.
using LinkOpenerFn = std::function<bool(const std::string& url)>;
void SetLinkOpener(LinkOpenerFn fn);

// "http://" or "https://" (any case) followed by a host, with no spaces or control characters.
bool IsWebLink(const std::string& url);
// False when the link is refused or could not be opened.
bool OpenLink(const std::string& url);

}  // namespace platform
