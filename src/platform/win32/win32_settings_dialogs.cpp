// The IRC settings, proxy settings and say-command dialogs: controls, enable rules and the hand-over of
// their values. What the values mean is decided by the caller (src/online/settings_dialogs.cpp). A switched
// off edit is disabled, which draws it with the button-face colour; a switched on edit has the window colour.
#include <string>

#include "platform/win32/win32_host.h"

#include <commctrl.h>

#include "platform/win32/dialog_helpers.h"
#include "platform/win32/resource_ids.h"
#include "platform/win32/wide_text.h"

namespace platform::win32 {
namespace {

void SetText(HWND dialog, int id, const std::string& text) { SetDialogText(dialog, id, text); }
bool Ticked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void Tick(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
// Disabling rather than hiding keeps the control in place; per the note above, a disabled edit is
// also drawn greyed.
void Switch(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE); }

// The dialog's state: its values and, for the IRC dialog, the check that accepts them.
template <typename Values>
struct DialogState {
  // Points at the caller's values. They are filled into the controls at start and overwritten only
  // when OK is pressed while enabled.
  Values* values;
  // Only the IRC dialog sets this. The proxy and say-command dialogs leave it null, and their
  // procedures never call it.
  const std::function<bool(IrcDialogValues&)>* onOk = nullptr;
};

// IRC settings.
const int kIrcFields[] = {kControlIrcHost,         kControlIrcPort,          kControlIrcChannel,
                          kControlIrcNick,         kControlIrcAltNick,       kControlIrcUserName,
                          kControlIrcRealName,     kControlIrcIdent,         kControlIrcHostLabel,
                          kControlIrcPortLabel,    kControlIrcChannelLabel,  kControlIrcNickLabel,
                          kControlIrcAltNickLabel, kControlIrcUserNameLabel, kControlIrcRealNameLabel};

// A click of the enable box counts as a change. Every IRC edit and label, and the ident box,
// follows the box's tick.
void cbxIRCClick(HWND dialog) {
  EnableOk(dialog, true);
  const bool on = Ticked(dialog, kControlIrcEnable);
  for (int id : kIrcFields) Switch(dialog, id, on);
}

// Setting each edit's text raises EN_CHANGE, and the final call enables OK as well. That is why
// IrcProc disables OK only after this returns.
void ShowIrcValues(HWND dialog, const IrcDialogValues& v) {
  SetText(dialog, kControlIrcHost, v.host);
  SetText(dialog, kControlIrcPort, v.port);
  SetText(dialog, kControlIrcChannel, v.channel);
  SetText(dialog, kControlIrcNick, v.nick);
  SetText(dialog, kControlIrcAltNick, v.altNick);
  SetText(dialog, kControlIrcRealName, v.realName);
  SetText(dialog, kControlIrcUserName, v.userName);
  Tick(dialog, kControlIrcIdent, v.ident);
  Tick(dialog, kControlIrcEnable, v.ircEnabled);
  cbxIRCClick(dialog);
}

IrcDialogValues ReadIrcValues(HWND dialog) {
  IrcDialogValues v;
  v.host = DialogText(dialog, kControlIrcHost);
  v.port = DialogText(dialog, kControlIrcPort);
  v.channel = DialogText(dialog, kControlIrcChannel);
  v.nick = DialogText(dialog, kControlIrcNick);
  v.altNick = DialogText(dialog, kControlIrcAltNick);
  v.userName = DialogText(dialog, kControlIrcUserName);
  v.realName = DialogText(dialog, kControlIrcRealName);
  v.ident = Ticked(dialog, kControlIrcIdent);
  v.ircEnabled = Ticked(dialog, kControlIrcEnable);
  return v;
}

INT_PTR CALLBACK IrcProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<DialogState<IrcDialogValues>*>(GetWindowLongPtrW(dialog, DWLP_USER));
  // DWLP_USER holds nothing until WM_INITDIALOG stores the state. Messages that arrive before it
  // get the default handling instead of touching a null state.
  if (state == nullptr && message != WM_INITDIALOG) return FALSE;  // before its values arrived
  if (EndOnCancel(dialog, message, wParam)) return TRUE;
  switch (message) {
    case WM_INITDIALOG:
      state = reinterpret_cast<DialogState<IrcDialogValues>*>(lParam);
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      ShowIrcValues(dialog, *state->values);
      // Disabled last, after filling the fields raised change notices that enabled it, so an
      // untouched dialog has nothing to accept.
      EnableOk(dialog, false);
      CenterOnOwner(dialog);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == kControlIrcEnable && HIWORD(wParam) == BN_CLICKED) {
        cbxIRCClick(dialog);
      } else if ((id == kControlIrcIdent && HIWORD(wParam) == BN_CLICKED) ||
                 (id >= kControlIrcHost && id <= kControlIrcRealName && HIWORD(wParam) == EN_CHANGE)) {
        EnableOk(dialog, true);  // edtHostChange
      } else if (id == IDOK) {
        // An IDOK while the button is greyed does nothing, so values are taken only after some
        // change.
        if (!OkEnabled(dialog)) return TRUE;
        *state->values = ReadIrcValues(dialog);
        // The caller's check may change the values and returns false to refuse. On a refusal the
        // enable box is reset from the values it left. For example, if the check cleared
        // ircEnabled, the box is unticked and every field is greyed.
        if ((*state->onOk)(*state->values)) {
          EndDialog(dialog, IDOK);
        } else {
          // Refused: the fields follow the unticked box; the dialog stays open.
          Tick(dialog, kControlIrcEnable, state->values->ircEnabled);
          cbxIRCClick(dialog);
        }
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Proxy settings.
const wchar_t* const kSocksTypes[] = {L"No socks", L"Socks 4", L"Socks 4a", L"Socks 5"};

// The selected entry: the box is a drop-down list, which takes no typed text, so one is always selected.
int SelectedType(HWND dialog) {
  const LRESULT selected = SendDlgItemMessageW(dialog, kControlSocksType, CB_GETCURSEL, 0, 0);
  // CB_ERR falls back to index 0, the no-socks entry.
  return selected == CB_ERR ? 0 : static_cast<int>(selected);
}

// Type 0, no socks, greys the host, port and login box. User and password need a proxy type and a
// ticked login box. For example, Socks 4 with the box unticked enables host and port but keeps
// user and password greyed.
void cmbSocksTypeChange(HWND dialog, int type) {
  EnableOk(dialog, true);
  const bool proxy = type != 0;
  for (int id :
       {kControlSocksHostLabel, kControlSocksHost, kControlSocksPortLabel, kControlSocksPort, kControlSocksAuth})
    Switch(dialog, id, proxy);
  const bool login = proxy && Ticked(dialog, kControlSocksAuth);
  Switch(dialog, kControlSocksUser, login);
  Switch(dialog, kControlSocksPass, login);
}

// Here the login box alone decides, labels included. From a click it runs only while the box is
// enabled, that is, with a proxy type chosen.
void cbxSocksAuthClick(HWND dialog) {
  EnableOk(dialog, true);
  const bool login = Ticked(dialog, kControlSocksAuth);
  for (int id : {kControlSocksUser, kControlSocksPass, kControlSocksUserLabel, kControlSocksPassLabel})
    Switch(dialog, id, login);
}

INT_PTR CALLBACK ProxyProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<DialogState<ProxyDialogValues>*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (state == nullptr && message != WM_INITDIALOG) return FALSE;  // before its values arrived
  if (EndOnCancel(dialog, message, wParam)) return TRUE;
  switch (message) {
    case WM_INITDIALOG: {
      state = reinterpret_cast<DialogState<ProxyDialogValues>*>(lParam);
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      const ProxyDialogValues& v = *state->values;
      HWND box = GetDlgItem(dialog, kControlSocksType);
      // The entries are added in a fixed order, so each one's index is the number kept in v.type:
      // 0 for no socks up to 3 for Socks 5.
      for (const wchar_t* entry : kSocksTypes) SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
      SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(v.type), 0);
      // Designed with the login box ticked: the type's rule first, then the box as stored.
      Tick(dialog, kControlSocksAuth, true);
      // For example, Socks 5 with auth false: the type rule enables user and password, then the
      // untick below greys them and their labels.
      cmbSocksTypeChange(dialog, v.type);
      SetText(dialog, kControlSocksHost, v.host);
      SetText(dialog, kControlSocksPort, v.port);
      if (!v.auth) {
        Tick(dialog, kControlSocksAuth, false);
        cbxSocksAuthClick(dialog);
      }
      SetText(dialog, kControlSocksUser, v.user);
      SendDlgItemMessageW(dialog, kControlSocksPass, EM_SETPASSWORDCHAR, L'*', 0);
      SetText(dialog, kControlSocksPass, v.pass);
      // Disabled after all the SetText calls, since each raised EN_CHANGE and the helpers enabled
      // OK.
      EnableOk(dialog, false);
      CenterOnOwner(dialog);
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      if (id == kControlSocksType && code == CBN_SELCHANGE) {
        cmbSocksTypeChange(dialog, SelectedType(dialog));
      } else if (id == kControlSocksAuth && code == BN_CLICKED) {
        cbxSocksAuthClick(dialog);
      } else if (id >= kControlSocksHost && id <= kControlSocksPass && id != kControlSocksAuth && code == EN_CHANGE) {
        EnableOk(dialog, true);  // edtSocksHostChange
      } else if (id == IDOK) {
        if (!OkEnabled(dialog)) return TRUE;
        ProxyDialogValues& v = *state->values;
        // Every field is read back even when greyed, so choosing no socks still keeps the stored
        // host, port and login.
        v.type = SelectedType(dialog);
        v.host = DialogText(dialog, kControlSocksHost);
        v.port = DialogText(dialog, kControlSocksPort);
        v.auth = Ticked(dialog, kControlSocksAuth);
        v.user = DialogText(dialog, kControlSocksUser);
        v.pass = DialogText(dialog, kControlSocksPass);
        EndDialog(dialog, IDOK);
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Say command.
INT_PTR CALLBACK SayCmdProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<DialogState<std::string>*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (state == nullptr && message != WM_INITDIALOG) return FALSE;  // before its values arrived
  if (EndOnCancel(dialog, message, wParam)) return TRUE;
  switch (message) {
    case WM_INITDIALOG:
      state = reinterpret_cast<DialogState<std::string>*>(lParam);
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      // The initial text raises EN_CHANGE, which may enable OK. It is disabled again below, so an
      // unchanged command cannot be accepted.
      SetText(dialog, kControlSayCmd, *state->values);
      EnableOk(dialog, false);
      CenterOnOwner(dialog);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kControlSayCmd:
          // edtSayCmdChange: an empty command can never be chosen.
          if (HIWORD(wParam) == EN_CHANGE) EnableOk(dialog, HasText(dialog, kControlSayCmd));
          return TRUE;
        case IDOK:
          if (!OkEnabled(dialog)) return TRUE;
          *state->values = DialogText(dialog, kControlSayCmd);
          EndDialog(dialog, IDOK);
          return TRUE;
      }
      // Other commands from this dialog get the default handling.
      return FALSE;
    default:
      return FALSE;
  }
}

// Online services.
struct OnlineDialogState {
  OnlineServicesValues* values;
  // Unlike the check in DialogState, this one takes the online values. Both pointers refer to
  // objects in ShowOnlineServicesDialog's frame, which lasts for the whole modal run.
  const std::function<bool(OnlineServicesValues&)>* onOk;
};

// The Steam tick does nothing without a key: it is greyed out while none is typed or set elsewhere.
void SwitchSteamInChecks(HWND dialog, const OnlineServicesValues& values) {
  // For example, with no key typed and keyElsewhere false the tick is greyed, and typing one
  // character into the key edit enables it.
  Switch(dialog, kControlOnlineSteamInChecks, values.keyElsewhere || HasText(dialog, kControlOnlineSteamKey));
}

INT_PTR CALLBACK OnlineProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<OnlineDialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (state == nullptr && message != WM_INITDIALOG) return FALSE;  // before its values arrived
  if (EndOnCancel(dialog, message, wParam)) return TRUE;
  switch (message) {
    case WM_INITDIALOG:
      state = reinterpret_cast<OnlineDialogState*>(lParam);
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      SetText(dialog, kControlOnlineBannedList, state->values->bannedListUrl);
      SetText(dialog, kControlOnlineSearch, state->values->onlineSearchUrl);
      SetText(dialog, kControlOnlineSteamKey, state->values->steamApiKey);
      Tick(dialog, kControlOnlineSteamInChecks, state->values->steamInChecks);
      // Runs after the key text is in, since the rule reads the key edit.
      SwitchSteamInChecks(dialog, *state->values);
      EnableOk(dialog, false);
      CenterOnOwner(dialog);
      // Without focusKey, TRUE lets the dialog give the focus to its first control.
      if (!state->values->focusKey) return TRUE;
      // FALSE: the focus set here stays (TRUE would give it to the first control).
      SetFocus(GetDlgItem(dialog, kControlOnlineSteamKey));
      return FALSE;
    case WM_NOTIFY: {
      // The link to the key page: clicked, or Enter while it has the focus.
      const auto* link = reinterpret_cast<const NMLINK*>(lParam);
      // Only notices from the key link are acted on, and every WM_NOTIFY is reported as handled.
      // The link's address is turned from UTF-16 into UTF-8 for the callback, which may be empty
      // and is then skipped.
      if (link->hdr.idFrom == kControlOnlineKeyLink && (link->hdr.code == NM_CLICK || link->hdr.code == NM_RETURN) &&
          state->values->openLink)
        state->values->openLink(Utf8(link->item.szUrl));
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if ((id == kControlOnlineBannedList || id == kControlOnlineSearch || id == kControlOnlineSteamKey) &&
          HIWORD(wParam) == EN_CHANGE) {
        EnableOk(dialog, true);
        // Only the key edit affects the Steam tick's rule; the two address edits just enable OK.
        if (id == kControlOnlineSteamKey) SwitchSteamInChecks(dialog, *state->values);
      } else if (id == kControlOnlineSteamInChecks && HIWORD(wParam) == BN_CLICKED) {
        EnableOk(dialog, true);
      } else if (id == IDOK) {
        if (!OkEnabled(dialog)) return TRUE;
        state->values->bannedListUrl = DialogText(dialog, kControlOnlineBannedList);
        state->values->onlineSearchUrl = DialogText(dialog, kControlOnlineSearch);
        state->values->steamApiKey = DialogText(dialog, kControlOnlineSteamKey);
        // The values are written before the check runs. A refused OK followed by Cancel leaves the
        // caller's values holding what was typed.
        state->values->steamInChecks = Ticked(dialog, kControlOnlineSteamInChecks);
        // A refusal shows a message box, a wait in which the dialog may have been ended.
        const bool accepted = (*state->onOk)(*state->values);
        if (accepted && IsWindow(dialog)) EndDialog(dialog, IDOK);
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

bool Win32Host::ShowOnlineServicesDialog(OnlineServicesValues& values,
                                         const std::function<bool(OnlineServicesValues&)>& onOk) {
  // The state lives in this frame for the whole modal run, which is why the procedure can keep
  // pointers to the caller's values and check.
  OnlineDialogState state{&values, &onOk};
  // The key page's link is a SysLink control of the common controls 6.
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LINK_CLASS};
  InitCommonControlsEx(&controls);
  // Only IDOK counts as accepted. Cancel or a dialog that could not be created gives false.
  return RunDialog(kDialogOnline, &OnlineProc, reinterpret_cast<LPARAM>(&state)) == IDOK;
}

bool Win32Host::ShowIrcDialog(IrcDialogValues& values, const std::function<bool(IrcDialogValues&)>& onOk) {
  // A refused OK keeps the dialog open, but the caller's values may already hold what was read at
  // that OK.
  DialogState<IrcDialogValues> state{&values, &onOk};
  return RunDialog(kDialogIrc, &IrcProc, reinterpret_cast<LPARAM>(&state)) == IDOK;
}

bool Win32Host::ShowProxyDialog(ProxyDialogValues& values) {
  // No check is passed: OK is accepted as soon as it is enabled, and the values are written only
  // then.
  DialogState<ProxyDialogValues> state{&values};
  return RunDialog(kDialogProxy, &ProxyProc, reinterpret_cast<LPARAM>(&state)) == IDOK;
}

std::optional<std::string> Win32Host::ShowSayCmdDialog(const std::string& current) {
  // The dialog edits a copy, so current stays untouched and a cancel returns nothing.
  std::string text = current;
  DialogState<std::string> state{&text};
  if (RunDialog(kDialogSayCmd, &SayCmdProc, reinterpret_cast<LPARAM>(&state)) != IDOK) return std::nullopt;
  return text;
}

}  // namespace platform::win32
