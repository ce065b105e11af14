/*
 * Tests the settings dialogs opened from the main form's menu. The IRC dialog shows the stored
 * values, stores them on OK, and refuses an incomplete relay. The proxy dialog keeps its type
 * inside the list, and the say-command dialog keeps a non-empty answer. The fake dialogs call a
 * user callback that edits the shown values and returns true for OK or false for Cancel. Message
 * boxes land in boxes.messages. WholeNumberOr is checked on its own as the number reader behind
 * the port fields.
 */
#include "irc/settings_dialogs.h"

#include "app/main_form.h"
#include "app/menus.h"
#include "support/program_fixture.h"

namespace irc {
namespace {

TEST(WholeNumberTest, Table) {
  // Only optional leading blanks, an optional sign and decimal digits within int range count. A
  // trailing blank, hex, a lone sign or overflow gives the fallback, so " 42" is 42 but "12 " is
  // 999.
  const std::pair<std::string, int> cases[] = {
      {"6667", 6667},      {"0", 0},
      {" 42", 42},         {"-5", -5},
      {"+7", 7},           {"abc", 999},
      {"", 999},           {"12a", 999},
      {"12 ", 999},        {"-", 999},
      {"0x10", 999},       {"2147483647", 2147483647},
      {"2147483648", 999}, {"-2147483648", -2147483647 - 1},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(WholeNumberOr(text, 999), value) << text;
}

class SettingsDialogsTest : public testing_support::ProgramTest {
 protected:
  // The channel is left unset, so the dialog shows the default channel.
  SettingsDialogsTest() {
    Use(mainWindow, boxes, dialogs);
    core::Settings& s = core::S();
    s.IRCHost = "irc.example.net";
    s.IRCPort = 6668;
    s.IRCNick = "Nick";
    s.IRCAltNick = "Alt";
    s.IRCUserName = "user";
    s.IRCRealName = "Real";
  }
  // Keeps only each box's text, which is what the checks compare.
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto& m : boxes.messages) texts.push_back(m.text);
    return texts;
  }
  app::MainForm form;
};

TEST_F(SettingsDialogsTest, IrcDialogShowsTheSettings) {
  core::S().IRCIdent = false;
  // Cancel still records the values the dialog was opened with. The port is shown as text, and
  // ircEnabled stays false because the settings never enabled it.
  dialogs.ircDialogUser = [](platform::IrcDialogValues&) { return false; };  // Cancel
  form.OnMenuCommand(core::mnuEnterIRCData);
  ASSERT_EQ(dialogs.ircDialogs.size(), 1u);
  const auto& v = dialogs.ircDialogs[0];
  EXPECT_EQ(v.host, "irc.example.net");
  EXPECT_EQ(v.port, "6668");
  EXPECT_EQ(v.channel, "#Brannowick");
  EXPECT_EQ(v.nick, "Nick");
  EXPECT_EQ(v.altNick, "Alt");
  EXPECT_EQ(v.userName, "user");
  EXPECT_EQ(v.realName, "Real");
  EXPECT_FALSE(v.ident);
  EXPECT_FALSE(v.ircEnabled);
  EXPECT_TRUE(boxes.messages.empty());
}

TEST_F(SettingsDialogsTest, CompleteRelayIsStoredWithTheRestartMessage) {
  // On OK the nick is stored exactly as typed. The port "abc" is no whole number, so the stored
  // port falls back to 6667.
  dialogs.ircDialogUser = [](platform::IrcDialogValues& v) {
    v.ircEnabled = true;
    v.nick = " Spaced ";
    v.port = "abc";
    return true;
  };
  form.OnMenuCommand(core::mnuEnterIRCData);
  const core::Settings& s = core::S();
  EXPECT_TRUE(s.IRCenable);
  EXPECT_EQ(s.IRCNick, " Spaced ");  // no trimming
  EXPECT_EQ(s.IRCPort, 6667);        // not a whole number
  EXPECT_EQ(Messages(), std::vector<std::string>{"Now restart ZV for the changes to take effect."});
}

TEST_F(SettingsDialogsTest, IncompleteRelayIsRefusedAndSwitchedOff) {
  int presses = 0;
  // The first OK has an empty alt nick, so it is refused and the dialog opens again with IRC
  // unticked. The second press cancels.
  dialogs.ircDialogUser = [&](platform::IrcDialogValues& v) {
    if (++presses == 1) {
      v.ircEnabled = true;
      v.altNick = "";
      v.host = "other.example.net";
      return true;
    }
    return false;  // then Cancel
  };
  form.OnMenuCommand(core::mnuEnterIRCData);
  ASSERT_EQ(dialogs.ircDialogRefusals.size(), 1u);
  EXPECT_FALSE(dialogs.ircDialogRefusals[0].ircEnabled);  // the box is unticked, the dialog stays
  EXPECT_EQ(Messages(), std::vector<std::string>{"ERROR: Please fill out all fields or disable IRC support !"});
  // The values stay in the settings with the relay off, also after Cancel.
  EXPECT_FALSE(core::S().IRCenable);
  EXPECT_EQ(core::S().IRCHost, "other.example.net");
  EXPECT_EQ(core::S().IRCAltNick, "");
}

TEST_F(SettingsDialogsTest, PortZeroWithIrcEnabledIsRefused) {
  // IrcDialogOk is called directly. Port 0 counts as a missing field, and a refusal unticks
  // ircEnabled in the values passed in.
  platform::IrcDialogValues v = IrcDialogValuesOf(core::S());
  v.ircEnabled = true;
  v.port = "0";
  EXPECT_FALSE(IrcDialogOk(v, core::S()));
  EXPECT_FALSE(v.ircEnabled);
}

TEST_F(SettingsDialogsTest, WithIrcUntickedOkAlwaysSucceeds) {
  // With IRC unticked nothing is validated. Empty fields and a bad port are accepted and stored,
  // and the restart message is shown.
  platform::IrcDialogValues v;  // every field empty
  v.port = "x";
  EXPECT_TRUE(IrcDialogOk(v, core::S()));
  EXPECT_FALSE(core::S().IRCenable);
  EXPECT_EQ(core::S().IRCHost, "");
  EXPECT_EQ(Messages(), std::vector<std::string>{"Now restart ZV for the changes to take effect."});
}

TEST_F(SettingsDialogsTest, ProxyTypeOutOfRangeIsShownAsNoSocksAndStoredSo) {
  // Type 7 names no list entry. The dialog shows 0, with the default port 1080, and the stored
  // type becomes 0 even though the dialog is cancelled.
  core::S().SocksType = 7;
  form.OnMenuCommand(core::mnuProxyOptions);  // cancelled: no user
  ASSERT_EQ(dialogs.proxyDialogs.size(), 1u);
  EXPECT_EQ(dialogs.proxyDialogs[0].type, 0);
  EXPECT_EQ(dialogs.proxyDialogs[0].port, "1080");
  EXPECT_EQ(core::S().SocksType, 0);
  EXPECT_TRUE(boxes.messages.empty());
}

TEST_F(SettingsDialogsTest, ProxyOkStoresTheFields) {
  dialogs.proxyDialogUser = [](platform::ProxyDialogValues& v) {
    v.type = 2;
    v.host = "proxy.example.net";
    // "10 80" holds a blank, yet 1080 is stored.
    v.port = "10 80";
    v.auth = true;
    v.user = "me";
    v.pass = "secret";
    return true;
  };
  form.OnMenuCommand(core::mnuProxyOptions);
  const core::Settings& s = core::S();
  EXPECT_EQ(s.SocksType, 2);
  EXPECT_EQ(s.SocksHost, "proxy.example.net");
  EXPECT_EQ(s.SocksPort, 1080);
  EXPECT_TRUE(s.SocksAuth);
  EXPECT_EQ(s.SocksUser, "me");
  EXPECT_EQ(s.SocksPass, "secret");
  EXPECT_EQ(Messages(), std::vector<std::string>{"Now restart ZV for the changes to take effect."});
}

// The type comes from a list; a value that names no entry never turns a chosen proxy into "No socks".
TEST_F(SettingsDialogsTest, ProxyTypeThatNamesNoEntryKeepsTheStoredType) {
  // -1 and 4 lie just outside the four list entries 0 to 3.
  for (int type : {-1, 4}) {
    core::S().SocksType = 3;
    dialogs.proxyDialogUser = [type](platform::ProxyDialogValues& v) {
      v.type = type;
      return true;
    };
    form.OnMenuCommand(core::mnuProxyOptions);
    EXPECT_EQ(core::S().SocksType, 3) << type;
  }
}

TEST_F(SettingsDialogsTest, SayCommandDialog) {
  // A leading blank is kept. Cancel and an empty answer both leave the stored command unchanged,
  // and OK is enabled for any non-empty text, even a single blank.
  dialogs.sayCmdAnswer = " admin_say";
  form.OnMenuCommand(core::mnuSayCommand);
  EXPECT_EQ(dialogs.sayCmdDialogs, std::vector<std::string>{"say"});
  EXPECT_EQ(core::S().SayCmd, " admin_say");  // kept with its blank
  dialogs.sayCmdAnswer = std::nullopt;        // Cancel
  form.OnMenuCommand(core::mnuSayCommand);
  EXPECT_EQ(core::S().SayCmd, " admin_say");
  dialogs.sayCmdAnswer = "";
  form.OnMenuCommand(core::mnuSayCommand);
  EXPECT_EQ(core::S().SayCmd, " admin_say");
  EXPECT_FALSE(SayCmdOkEnabled(""));
  EXPECT_TRUE(SayCmdOkEnabled(" "));
  EXPECT_TRUE(boxes.messages.empty());
}

}  // namespace
}  // namespace irc
