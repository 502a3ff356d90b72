// Message boxes. The answer comes from the person's handler (the tools
// install one), else from the terminal, else the first button. While a box is
// open, its owner and the owner's top-level window are inactive.
#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

#include "vt/device.h"
#include "user/window_manager.h"

namespace vt {
namespace {

MessageBoxHandler& Handler() {
  static MessageBoxHandler handler;
  return handler;
}

struct Button {
  int id;
  const char* word;
};

// The buttons of each MB_ type, in the order the box shows them.
std::vector<Button> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "ok"}, {IDCANCEL, "cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "abort"}, {IDRETRY, "retry"}, {IDIGNORE, "ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "yes"}, {IDNO, "no"}, {IDCANCEL, "cancel"}};
    case MB_YESNO: return {{IDYES, "yes"}, {IDNO, "no"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "retry"}, {IDCANCEL, "cancel"}};
    default: return {{IDOK, "ok"}};
  }
}

}  // namespace

bool MessageBoxOffers(UINT type, int answer) {
  for (const Button& b : ButtonsOf(type))
    if (b.id == answer) return true;
  return false;
}

int AskOnTerminal(const MessageBoxRequest& request) {
  auto buttons = ButtonsOf(request.type);
  std::string choices;
  for (const Button& b : buttons) choices += (choices.empty() ? "" : "/") + std::string(b.word);
  for (;;) {
    std::fprintf(stderr, "[%s] %s (%s)? ", ToUtf8(request.caption).c_str(), ToUtf8(request.text).c_str(),
                 choices.c_str());
    std::fflush(stderr);
    std::string line;
    if (!std::getline(std::cin, line) || line.empty()) return buttons.front().id;
    for (const Button& b : buttons)
      if (line == b.word || (line.size() == 1 && line[0] == b.word[0])) return b.id;
  }
}

void SetMessageBoxHandler(MessageBoxHandler handler) { Handler() = std::move(handler); }

int FirstButton(UINT type) { return ButtonsOf(type).front().id; }

std::string ButtonsName(UINT type) {
  std::string name;
  for (const Button& b : ButtonsOf(type)) name += b.word;
  return name;
}

}  // namespace vt

extern "C" {

// An answer that is none of the box's buttons counts as its first button.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  vt::MessageBoxRequest request{owner, text ? std::u16string(text) : std::u16string(),
                                caption ? std::u16string(caption) : std::u16string(u"Error"), type};
  vt::wm::PopupActivation popup = vt::wm::BeginPopup(owner);
  int answer = vt::FirstButton(type);
  try {
    if (vt::Handler()) {
      answer = vt::Handler()(request);
    } else if (isatty(STDIN_FILENO)) {
      answer = vt::AskOnTerminal(request);
    }
  } catch (...) {
    answer = vt::FirstButton(type);
  }
  if (!vt::MessageBoxOffers(type, answer)) answer = vt::FirstButton(type);
  vt::wm::EndPopup(popup);
  return answer;
}

}  // extern "C"
