// The dialogs in native tests: each shown dialog records the values it opened with; the test's function
// (when set) plays the user, and the dialog then closes with OK unless it says cancel.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "support/fakes/journal.h"

namespace testing_support {

class FakeDialogs : public platform::Dialogs, public Journaled {
 public:
  std::vector<std::string> aboutLines;
  int searchDialogs = 0;
  platform::SearchDialogResult searchAnswer;

  std::vector<platform::IrcDialogValues> ircDialogs;
  std::function<bool(platform::IrcDialogValues&)> ircDialogUser;  // false: Cancel
  std::vector<platform::IrcDialogValues> ircDialogRefusals;       // values shown back after a refused OK
  std::vector<platform::ProxyDialogValues> proxyDialogs;
  std::function<bool(platform::ProxyDialogValues&)> proxyDialogUser;
  std::vector<std::string> sayCmdDialogs;
  std::optional<std::string> sayCmdAnswer;

  // The online services dialog: the values it was opened with, and what the user types for each OK until
  // the dialog closes (an empty function: Cancel).
  std::vector<platform::OnlineServicesValues> onlineDialogs;
  std::function<bool(platform::OnlineServicesValues&)> onlineDialogUser;
  std::vector<platform::OnlineServicesValues> onlineDialogRefusals;

  // "Choose the game": the games and the selected entry of each showing, and the answer the test chose
  // (nothing: Cancel).
  struct GameDialog {
    std::vector<platform::GameChoice> games;
    std::size_t selected;
  };
  std::vector<GameDialog> gameDialogs;
  std::optional<platform::GameChoiceResult> gameAnswer;
  std::function<void()> onGameDialog;  // runs while the chooser is open (it is a wait)

  // The credentials dialog: the values it was opened with, and the answer the test chose.
  std::vector<platform::Credentials> regDialogs;
  std::optional<platform::Credentials> regAnswer;

  void ShowAboutBox(const std::vector<std::string>& lines) override { aboutLines = lines; }
  platform::SearchDialogResult ShowSearchDialog() override {
    ++searchDialogs;
    return searchAnswer;
  }
  bool ShowIrcDialog(platform::IrcDialogValues& values,
                     const std::function<bool(platform::IrcDialogValues&)>& onOk) override {
    ircDialogs.push_back(values);
    return PlayUser(values, ircDialogUser, onOk, ircDialogRefusals);
  }
  bool ShowProxyDialog(platform::ProxyDialogValues& values) override {
    proxyDialogs.push_back(values);
    return proxyDialogUser && proxyDialogUser(values);
  }
  std::optional<std::string> ShowSayCmdDialog(const std::string& current) override {
    sayCmdDialogs.push_back(current);
    return sayCmdAnswer;
  }
  bool ShowOnlineServicesDialog(platform::OnlineServicesValues& values,
                                const std::function<bool(platform::OnlineServicesValues&)>& onOk) override {
    onlineDialogs.push_back(values);
    return PlayUser(values, onlineDialogUser, onOk, onlineDialogRefusals);
  }
  std::optional<platform::Credentials> ShowRegDialog(const std::string& name, const std::string& pass) override {
    regDialogs.push_back({name, pass});
    return regAnswer;
  }
  std::optional<platform::GameChoiceResult> ShowChooseGameDialog(const std::vector<platform::GameChoice>& games,
                                                                 std::size_t selected) override {
    gameDialogs.push_back({games, selected});
    Note("ShowChooseGameDialog");
    if (onGameDialog) onGameDialog();
    return gameAnswer;
  }
  // The player's doings in the "Ban lists" dialog: what it shows, what it asks of the program through the
  // actions, and how it closes; without a script the dialog is cancelled.
  std::function<std::optional<std::vector<platform::BanListEdit>>(std::vector<platform::BanListEdit>& lists,
                                                                  const platform::BanListsDialogActions& actions)>
      banListsUser;
  std::vector<std::vector<platform::BanListEdit>> banListsDialogs;  // the lists each showing began with
  // "My marks": the rows each showing got, and the answer (the rows the player removed, or cancel).
  std::vector<std::vector<platform::MarkRow>> marksDialogs;
  std::optional<std::vector<std::size_t>> marksAnswer;
  std::optional<std::vector<std::size_t>> ShowMarksDialog(const std::vector<platform::MarkRow>& marks) override {
    marksDialogs.push_back(marks);
    Note("ShowMarksDialog");
    return marksAnswer;
  }
  // The save dialog: its caption and offered name each time, and the path the player chose (or cancel).
  std::vector<std::pair<std::string, std::string>> saveDialogs;
  std::optional<std::string> saveAnswer;
  std::optional<std::string> ShowSaveFileDialog(const std::string& caption, const std::string& suggestedName,
                                                const std::string&, const std::string&) override {
    saveDialogs.push_back({caption, suggestedName});
    Note("ShowSaveFileDialog");
    return saveAnswer;
  }
  std::optional<std::vector<platform::BanListEdit>> ShowBanListsDialog(
      const std::vector<platform::BanListEdit>& lists, const platform::BanListsDialogActions& actions) override {
    banListsDialogs.push_back(lists);
    Note("ShowBanListsDialog");
    if (!banListsUser) return std::nullopt;
    std::vector<platform::BanListEdit> shown = lists;
    return banListsUser(shown, actions);
  }

 private:
  // The user edits and presses OK until the dialog closes or the user cancels; each refused OK's values are
  // kept as the dialog shows them back.
  template <typename Values>
  static bool PlayUser(Values& values, const std::function<bool(Values&)>& user,
                       const std::function<bool(Values&)>& onOk, std::vector<Values>& refusals) {
    for (int round = 0; round < 5; ++round) {
      if (!user || !user(values)) return false;
      if (onOk(values)) return true;
      refusals.push_back(values);
    }
    return false;
  }
};

}  // namespace testing_support
