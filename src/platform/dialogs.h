// Folder platform: the program's modal dialogs (about box, manual search, IRC, proxy, say command, online
// services, credentials, the choice of the game, the ban lists by address, the player's marks, the file a
// list is saved to). The platform shows the controls and their enable rules;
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
  // "Check Steam ban records in zvin and zvsay": greyed out while no key is typed, unless one is set
  // elsewhere (keyElsewhere: the environment's).
  bool steamInChecks = true;
  bool keyElsewhere = false;
  // Shown with the key's field focused (Options, "Steam Web API key ...").
  bool focusKey = false;
  // Opens the address of the link beside the key ("Get yours at ...").
  std::function<void(const std::string&)> openLink{};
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

// One ban list by address as the player sets it in the "Ban lists" dialog.
struct BanListEdit {
  bool used = true;     // "Use this list"
  std::string title;    // may stay empty: the list's own title, else the address's host, is shown
  std::string address;  // "https://..." or "http://..."

  bool operator==(const BanListEdit&) const = default;
};

// One row of the "Ban lists" dialog's list view, as the program describes the list and its copy.
struct BanListRow {
  std::string title;  // as shown (never empty)
  std::string address;
  std::string entries;  // "1234", or "" without a copy
  std::string updated;  // the last update's date and time, or ""
  std::string state;    // "Up to date", "Not used", the last error ...
};

// What the "Ban lists" dialog asks of the program while it is open. Each gets the dialog's lists as they
// stand (in its order, edits not yet confirmed with the dialog's OK included).
struct BanListsDialogActions {
  // Add ... or Edit ... closed with OK (index: the edited row, -1 for Add): "" accepts the list, and the
  // program fetches it at once; otherwise the text is shown in a message box and the Add or Edit dialog
  // stays open.
  std::function<std::string(const BanListEdit& edited, int index, const std::vector<BanListEdit>& lists)> onAccept;
  // "Update now": the program fetches every used list.
  std::function<void(const std::vector<BanListEdit>& lists)> onUpdateNow;
  // The rows of the list view, one per list in the same order; asked again after every action and every
  // second while the dialog is open, so that a fetch's end shows.
  std::function<std::vector<BanListRow>(const std::vector<BanListEdit>& lists)> describe;
};

// One row of the "My marks" dialog's list view.
struct MarkRow {
  std::string name;     // the name the player had when marked
  std::string id;       // the account as STEAM_0:X:Y, or the WONID
  std::string verdict;  // "cheater", "suspicious" or "trusted"
  std::string note;
  std::string date;     // when it was marked, in the user's formats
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
  // Options, "Ban lists ...": the lists in a list view (title, address, entries, last updated, state) with
  // Add ..., Edit ... (a dialog with the title, the address and a "Use this list" tick), Remove, Update now,
  // OK and Cancel. The lists as edited when closed with OK; nothing when cancelled.
  virtual std::optional<std::vector<BanListEdit>> ShowBanListsDialog(const std::vector<BanListEdit>& lists,
                                                                     const BanListsDialogActions& actions) = 0;
  // Options, "My marks ...": the marks in a list view (Name, Id, Verdict, Note, Date) with Remove (the
  // selected rows), OK and Cancel. The positions (in marks) of the rows removed when closed with OK, in
  // ascending order; nothing when cancelled.
  virtual std::optional<std::vector<std::size_t>> ShowMarksDialog(const std::vector<MarkRow>& marks) = 0;
  // The system's dialog that asks where to save a file: its caption, the file name offered, and one filter
  // ("JSON player list (*.json)", "*.json") whose extension is added to a name typed without one. The
  // chosen path; nothing when cancelled. It asks before replacing a file that is there.
  virtual std::optional<std::string> ShowSaveFileDialog(const std::string& caption, const std::string& suggestedName,
                                                        const std::string& filterName,
                                                        const std::string& filterPattern) = 0;
};

}  // namespace platform
