// The message box and the window that owns it.

#include "platform/win32/win32_host.h"

#include <commctrl.h>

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

namespace {

using TaskDialogCall = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

// The task dialog exists only in version 6 of the common controls, which the program's manifest selects;
// looked up at run time, so that a process without that version (a test program without the manifest)
// still starts and asks with a message box instead.
TaskDialogCall FindTaskDialog() {
  HMODULE controls = GetModuleHandleW(L"comctl32.dll");
  if (controls == nullptr) controls = LoadLibraryW(L"comctl32.dll");
  if (controls == nullptr) return nullptr;
  return reinterpret_cast<TaskDialogCall>(reinterpret_cast<void*>(GetProcAddress(controls, "TaskDialogIndirect")));
}

}  // namespace

HRESULT CALLBACK Win32Host::TaskDialogEvents(HWND window, UINT notification, WPARAM, LPARAM, LONG_PTR host) {
  auto* self = reinterpret_cast<Win32Host*>(host);
  if (notification == TDN_CREATED) {
    self->taskDialog_ = window;
    // As a message box with MB_SETFOREGROUND: a question asked at start is not left behind other windows.
    SetForegroundWindow(window);
  } else if (notification == TDN_DESTROYED) {
    self->taskDialog_ = nullptr;
  }
  return S_OK;
}

TickedAnswer Win32Host::AskWithTick(const std::string& question, const std::string& details,
                                    const std::string& caption, const std::string& tickCaption) {
  if (endingModals_) return {MsgResult::No, false};
  const TaskDialogCall taskDialog = FindTaskDialog();
  if (taskDialog == nullptr) {
    return {MessageBox(question + "\n\n" + details, caption, MsgButtons::YesNoDefaultNo, MsgIcon::Question), false};
  }
  const std::wstring wideQuestion = Wide(question);
  const std::wstring wideDetails = Wide(details);
  const std::wstring wideCaption = Wide(caption);
  const std::wstring wideTick = Wide(tickCaption);
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = MessageBoxOwner();
  config.hInstance = instance_;
  // Esc and the close box answer No, as the question's default.
  config.dwFlags = TDF_USE_HICON_MAIN | TDF_ALLOW_DIALOG_CANCELLATION;
  config.dwCommonButtons = TDCBF_YES_BUTTON | TDCBF_NO_BUTTON;
  config.pszWindowTitle = wideCaption.c_str();
  constexpr WORD kQuestionIcon = 32514;  // IDI_QUESTION, spelt for the wide call
  config.hMainIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(kQuestionIcon));
  config.pszMainInstruction = wideQuestion.c_str();
  config.pszContent = wideDetails.c_str();
  config.nDefaultButton = IDNO;
  config.pszVerificationText = wideTick.c_str();
  config.pfCallback = &Win32Host::TaskDialogEvents;
  config.lpCallbackData = reinterpret_cast<LONG_PTR>(this);
  int button = IDNO;
  BOOL ticked = FALSE;
  const HRESULT result = taskDialog(&config, &button, nullptr, &ticked);
  taskDialog_ = nullptr;
  AfterModal();
  if (FAILED(result)) {
    return {MessageBox(question + "\n\n" + details, caption, MsgButtons::YesNoDefaultNo, MsgIcon::Question), false};
  }
  return {button == IDYES ? MsgResult::Yes : MsgResult::No, ticked != FALSE};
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
