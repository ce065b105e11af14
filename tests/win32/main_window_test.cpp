// The real Win32 main window, driven in-process: menus, check marks and enables, status bar, log pane,
// notification icon messages, minimising and closing. Runs under Wine in the end-to-end stage.
#include <windows.h>
#undef MessageBox
#undef DrawText

#include <commctrl.h>

#include <fstream>
#include <string>

#include "app/main_form.h"
#include "app/menus.h"
#include "check.h"
#include "core/options.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "core/version.h"
#include "platform/win32/win32_host.h"

namespace {

std::string MenuText(HMENU menu, UINT id) {
  char text[256] = {};
  GetMenuStringA(menu, id, text, sizeof text, MF_BYCOMMAND);
  return text;
}

bool Enabled(HMENU menu, UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0; }
bool Checked(HMENU menu, UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) != 0; }

// Sends the window the message a click on the submenu at this position of the bar sends.
void OpenBarMenu(HWND window, int position) {
  SendMessageA(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(GetMenu(window), position)), position);
}

void Pump(platform::MessagePump& host) {
  for (int i = 0; i < 5; ++i) {
    host.ProcessMessages();
    Sleep(20);
  }
}

std::string StatusText(HWND bar, int panel) {
  char text[256] = {};
  SendMessageA(bar, SB_GETTEXTA, panel, reinterpret_cast<LPARAM>(text));
  return text;
}

std::string ReadFile(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void MakeModDirectory() {
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  const std::string dir = std::string(temp) + "zv-win32-test-" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(dir.c_str(), nullptr);
  SetCurrentDirectoryA(dir.c_str());
  // Wine may hand out a process id again: start from an empty directory.
  for (const char* name : {"Zandrovel.txt", "WONIDs.txt", "custom.cfg", "zv.cfg", "autoexec.cfg.nozv"})
    DeleteFileA(name);
  std::ofstream("config.cfg").close();
  std::ofstream("autoexec.cfg", std::ios::binary) << "bind w +forward\r\n";
}

}  // namespace

void CheckRegDialog(platform::win32::Win32Host& host);    // reg_dialog_test.cpp
void CheckDialogTexts(platform::win32::Win32Host& host);  // dialog_text_test.cpp

int main() {
  using namespace app;
  using namespace core;
  MakeModDirectory();
  RegDeleteKeyA(HKEY_CURRENT_USER, SettingsKeyPath);
  platform::win32::Win32Host host(GetModuleHandleA(nullptr));
  InstallAll(host);
  host.SetAppTitle("Zandrovel");
  Timers().Attach(&host);
  MainForm form;
  CHECK(host.CreateMainWindow(form));

  HWND window = FindWindowA("TfrmZV", nullptr);
  CHECK(window != nullptr);
  CHECK(!IsWindowVisible(window));
  RECT outer;
  GetWindowRect(window, &outer);
  CHECK_EQ(outer.right - outer.left, 554);
  CHECK_EQ(outer.bottom - outer.top, 375);
  CHECK((GetWindowLongA(window, GWL_STYLE) & WS_MAXIMIZEBOX) == 0);
  CHECK((GetWindowLongA(window, GWL_STYLE) & WS_MINIMIZEBOX) != 0);
  char caption[256];
  GetWindowTextA(window, caption, sizeof caption);
  CHECK_EQ(std::string(caption), std::string(CaptionInactive));

  // The menu bar and its defaults and radio groups; the captions mark their access keys.
  HMENU bar = GetMenu(window);
  CHECK_EQ(GetMenuItemCount(bar), 3);
  CHECK_EQ(MenuText(bar, mnuFile), std::string("&File"));
  CHECK_EQ(MenuText(bar, mnuHelp), std::string("&Help"));
  CHECK_EQ(MenuText(bar, mnuAVK), std::string("\"&admin_vote_kick\""));
  CHECK_EQ(MenuText(bar, bindF3 + 9), std::string("F1&2"));
  CHECK_EQ(MenuText(bar, mnuOnlineServices), std::string("&Online services ..."));
  CHECK_EQ(GetMenuDefaultItem(GetSubMenu(bar, 0), FALSE, 0), static_cast<UINT>(mnuExit));
  CHECK_EQ(GetMenuDefaultItem(GetSubMenu(bar, 1), FALSE, 0), static_cast<UINT>(mnuZVAC));
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE;
  GetMenuItemInfoA(bar, mnuNoVote, FALSE, &info);
  CHECK((info.fType & MFT_RADIOCHECK) != 0);

  // Opening the File menu: the log items follow Zandrovel.txt, the marks follow the settings.
  OpenBarMenu(window, 0);
  CHECK(!Enabled(bar, mnuViewLog));
  CHECK(!Enabled(bar, mnuDeleteLog));
  CHECK(!Enabled(bar, mnuViewLogID));
  CHECK(Enabled(bar, mnuEditCustom));
  CHECK(Checked(bar, mnuAutoSave));
  CHECK(!Checked(bar, mnuLogIDs));
  std::ofstream("Zandrovel.txt").close();
  SendMessageA(window, WM_COMMAND, mnuLogIDs, 0);
  OpenBarMenu(window, 0);
  CHECK(Enabled(bar, mnuViewLog));
  CHECK(Enabled(bar, mnuDeleteLog));
  CHECK(Checked(bar, mnuLogIDs));

  // The Options menu's radio groups.
  SendMessageA(window, WM_COMMAND, mnuAutoVote, 0);
  OpenBarMenu(window, 1);
  CHECK(Checked(bar, mnuBrowsePB));
  CHECK(!Checked(bar, mnuBrowseLive));
  CHECK(Checked(bar, mnuAutoVote));
  CHECK(!Checked(bar, mnuNoVote));
  CHECK(!Checked(bar, mnuZVAC));

  // The F key submenu checks the current key.
  // Found by its first item, wherever items added before it put the advanced options' submenu.
  HMENU keys = nullptr;
  HMENU options = GetSubMenu(bar, 1);
  for (int at = 0; at < GetMenuItemCount(options) && keys == nullptr; ++at) {
    HMENU advanced = GetSubMenu(options, at);
    HMENU first = advanced != nullptr ? GetSubMenu(advanced, 0) : nullptr;
    if (first != nullptr && GetMenuItemID(first, 0) == static_cast<UINT>(bindF3)) keys = first;
  }
  CHECK(keys != nullptr);
  SendMessageA(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(keys), 0);
  CHECK(Checked(bar, bindF3 + 9));
  CHECK(!Checked(bar, bindF3));

  // Status bar and log pane.
  HWND status = FindWindowExA(window, nullptr, STATUSCLASSNAMEA, nullptr);
  CHECK_EQ(StatusText(status, 0), std::string("http://www.zandrovel.net"));
  CHECK_EQ(StatusText(status, 1), std::string("Browse blacklist_banned.cfg."));
  HWND log = FindWindowExA(window, nullptr, "EDIT", nullptr);
  char first[64] = {};
  GetWindowTextA(log, first, sizeof first);
  const std::string initializing = std::string("Initializing Zandrovel ") + core::ProgramVersion + " ...";
  CHECK_EQ(std::string(first).substr(0, initializing.size()), initializing);
  CHECK((GetWindowLongA(log, GWL_STYLE) & ES_READONLY) != 0);

  // The notification icon: a double click shows, a second hides; minimising hides.
  PostMessageA(window, WM_USER + 1, 0, WM_LBUTTONDBLCLK);
  Pump(host);
  CHECK(IsWindowVisible(window));
  PostMessageA(window, WM_USER + 1, 0, WM_LBUTTONDBLCLK);
  Pump(host);
  CHECK(!IsWindowVisible(window));
  SendMessageA(window, WM_COMMAND, mnuAction, 0);
  Pump(host);
  CHECK(IsWindowVisible(window));
  SendMessageA(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  Pump(host);
  CHECK(!IsWindowVisible(window));

  CheckRegDialog(host);
  CheckDialogTexts(host);

  // Exit from the icon's menu: the exit sequence runs and the window goes.
  SendMessageA(window, WM_COMMAND, mnuTrayExit, 0);
  Pump(host);
  CHECK(!IsWindow(window));
  CHECK_EQ(ReadFile("autoexec.cfg"), std::string("bind w +forward\r\n"));
  HKEY key;
  CHECK(RegOpenKeyExA(HKEY_CURRENT_USER, SettingsKeyPath, 0, KEY_READ, &key) == ERROR_SUCCESS);
  DWORD autoVote = 0, size = sizeof autoVote;
  RegQueryValueExA(key, "AutoVote", nullptr, nullptr, reinterpret_cast<BYTE*>(&autoVote), &size);
  CHECK_EQ(autoVote, 1u);
  RegCloseKey(key);

  return win32_tests::Summary();
}
