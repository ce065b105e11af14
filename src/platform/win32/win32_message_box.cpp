// The message box and the window that owns it.

#include "platform/win32/win32_host.h"

#include <cstring>
#include "platform/win32/wide_text.h"

namespace platform::win32 {

namespace {

struct DialogSearch {
  HWND main;
  HWND found;
};

// A modal dialog (or message box) disables its owner, so the enabled one is the innermost. It may not be
// shown yet: a dialog box shows itself only when its modal loop first runs idle.
BOOL CALLBACK FindOpenDialog(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<DialogSearch*>(param);
  char name[16] = {};
  if (window != search->main && IsWindowEnabled(window) && GetClassNameA(window, name, sizeof name) > 0 &&
      std::strcmp(name, "#32770") == 0) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

MsgResult Win32Host::MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon) {
  UINT flags = IsQuestion(buttons) ? MB_YESNO : MB_OK;
  if (buttons == MsgButtons::YesNoDefaultNo) flags |= MB_DEFBUTTON2;
  switch (icon) {
    case MsgIcon::Question:
      flags |= MB_ICONQUESTION;
      break;
    case MsgIcon::Error:
      flags |= MB_ICONERROR;
      break;
    case MsgIcon::Information:
      flags |= MB_ICONINFORMATION;
      break;
    case MsgIcon::None:
      break;
  }
  // While a close ends the modal levels no new one waits for the user: a question is declined, and the text
  // of a notice goes into the log pane.
  if (endingModals_) {
    if (IsQuestion(buttons)) return MsgResult::No;
    AppendLogLine(text);
    return MsgResult::Ok;
  }
  const int answer =
      ::MessageBoxW(MessageBoxOwner(), Wide(text).c_str(), Wide(caption).c_str(), flags | MB_SETFOREGROUND);
  AfterModal();
  switch (answer) {
    case IDYES:
      return MsgResult::Yes;
    case IDNO:
      return MsgResult::No;
    case IDCANCEL:
      return MsgResult::Cancel;
    default:
      return MsgResult::Ok;
  }
}

HWND Win32Host::MessageBoxOwner() const {
  // A box over an open dialog must disable it, or the dialog stays live behind the box and a second OK
  // can enter its handler again.
  DialogSearch search{main_, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), &FindOpenDialog, reinterpret_cast<LPARAM>(&search));
  if (search.found != nullptr) return search.found;
  return main_ != nullptr && IsWindowVisible(main_) ? main_ : nullptr;
}

}  // namespace platform::win32
