// Folder platform: the program's modal dialogs (about box, manual search, IRC, proxy, say command, online
// services, credentials, the choice of the game). The platform shows the controls and their enable rules;
// what the values mean is decided by the caller.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// What the manual WONID search dialog returns: the typed text, or nothing when it was cancelled.
using SearchDialogResult = std::optional<std::string>;

// The fields of the IRC settings dialog, as texts and ticks.
struct IrcDialogValues {
  bool ircEnabled = false;
  bool ident = false;
  std::string host, port, channel, nick, altNick, userName, realName;
};

// The fields of the proxy settings dialog; type is the selected entry of "No socks" ... "Socks 5".
struct ProxyDialogValues {
  int type = 0;
  std::string host, port;
  bool auth = false;
  std::string user, pass;
};

// The fields of the online services dialog: the banned list's whole URL and the online search's address,
// as typed (empty: the built-in default), and the player's Steam Web API key (a masked field).
struct OnlineServicesValues {
  std::string bannedListUrl, onlineSearchUrl;
  std::string steamApiKey{};
};

// One game of the "Choose the game" dialog: its title and its mod directory.
struct GameChoice {
  std::string game;
  std::string folder;
};

// What the "Choose the game" dialog returns when closed with OK: the chosen entry and the "Remember" tick.
struct GameChoiceResult {
  std::size_t index = 0;
  bool remember = true;
};

// What the credentials dialog returns: the typed e-mail address and password, or nothing when cancelled.
struct Credentials {
  std::string name;
  std::string pass;
};

// Every dialog but the choice of the game is centred on the main window.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual void ShowAboutBox(const std::vector<std::string>& lines) = 0;
  virtual SearchDialogResult ShowSearchDialog() = 0;
  // Shows the values; OK hands the controls' values to onOk, and when that returns false the dialog shows
  // the values it got back and stays open. True when closed with OK.
  virtual bool ShowIrcDialog(IrcDialogValues& values, const std::function<bool(IrcDialogValues&)>& onOk) = 0;
  // True with the controls' values when closed with OK; type is the selected entry of a list that takes no
  // typed text.
  virtual bool ShowProxyDialog(ProxyDialogValues& values) = 0;
  // The edited command when closed with OK.
  virtual std::optional<std::string> ShowSayCmdDialog(const std::string& current) = 0;
  // The online services dialog, shown with the values; OK hands the edits' texts to onOk, and when that
  // returns false the dialog stays open. True when closed with OK.
  virtual bool ShowOnlineServicesDialog(OnlineServicesValues& values,
                                        const std::function<bool(OnlineServicesValues&)>& onOk) = 0;
  // Online services: the credentials dialog TfrmReg, opened with the current values; the password is masked.
  virtual std::optional<Credentials> ShowRegDialog(const std::string& name, const std::string& pass) = 0;
  // "Choose the game": the games listed by title and folder with the entry selected, a "Remember" tick (on
  // at first), OK and Cancel. Shown at start-up, before the main window exists, centred on the screen.
  // Nothing when cancelled.
  virtual std::optional<GameChoiceResult> ShowChooseGameDialog(const std::vector<GameChoice>& games,
                                                               std::size_t selected) = 0;
};

}  // namespace platform
