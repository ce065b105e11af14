// "Online services ...": the dialog shows the two addresses, keeps what is an address and refuses what is
// not, with the dialog left open and the settings unchanged.
#include "online/services_dialog.h"

#include "app/main_form.h"
#include "core/menu_ids.h"
#include "core/text.h"
#include "online/service_hosts.h"
#include "support/program_fixture.h"

namespace online {
namespace {

class ServicesDialogTest : public testing_support::ProgramTest {
 protected:
  // The test reads the window, message boxes and the dialog's records from these fakes.
  ServicesDialogTest() { Use(mainWindow, boxes, dialogs); }
  // Opens the dialog through its menu item; each OK types the next pair of texts.
  void OpenAndType(std::vector<platform::OnlineServicesValues> typed) {
    std::size_t round = 0;
    // typed and round are captured by value, and round counts up through mutable. Each call
    // answers OK with the next values; once they run out it returns false, as Cancel does. After a
    // refusal the dialog asks again, and that next call cancels.
    dialogs.onlineDialogUser = [typed, round](platform::OnlineServicesValues& values) mutable {
      if (round == typed.size()) return false;  // Cancel
      values = typed[round++];
      return true;
    };
    // Goes through the menu command, as a click would.
    form.OnMenuCommand(core::mnuOnlineServices);
  }
  app::MainForm form;
};

TEST_F(ServicesDialogTest, ShowsTheSettingsAndKeepsTypedAddressesTrimmed) {
  core::S().BannedListURL = "https://old.example/banned.cfg";
  core::S().OnlineSearchURL = "";
  OpenAndType({{"  https://example.org/bans/banned.cfg ", "search.example.org:1040"}});
  ASSERT_EQ(dialogs.onlineDialogs.size(), 1u);
  // onlineDialogs records what the dialog showed: the stored values from before the typing.
  EXPECT_EQ(dialogs.onlineDialogs[0].bannedListUrl, "https://old.example/banned.cfg");
  EXPECT_EQ(dialogs.onlineDialogs[0].onlineSearchUrl, "");
  EXPECT_EQ(core::S().BannedListURL, "https://example.org/bans/banned.cfg");
  // The old "host:port" form is stored as typed. BlacklistService turns it into http when it is
  // read.
  EXPECT_EQ(core::S().OnlineSearchURL, "search.example.org:1040");
  EXPECT_TRUE(boxes.messages.empty());
  EXPECT_EQ(BannedListUrl("/black.list?modul=bl-banned"), "https://example.org/bans/banned.cfg");
  EXPECT_EQ(BlacklistService(), "http://search.example.org:1040");
}

TEST_F(ServicesDialogTest, EmptyMeansTheBuiltInDefault) {
  core::S().BannedListURL = "https://example.org/bans/banned.cfg";
  core::S().OnlineSearchURL = "https://search.example.org";
  // Blank text is trimmed to empty and stored as "", which leaves each service at its built-in
  // default.
  OpenAndType({{"", "   "}});
  EXPECT_EQ(core::S().BannedListURL, "");
  EXPECT_EQ(core::S().OnlineSearchURL, "");
  EXPECT_EQ(BlacklistService(), BlacklistDefault);
}

TEST_F(ServicesDialogTest, WhatIsNoAddressIsRefusedAndNothingChanges) {
  const platform::OnlineServicesValues wrong[] = {
      {"example.org/bans/banned.cfg", ""},  {"example.org:80", ""},  // the banned list needs its whole URL
      {"ftp://example.org/banned.cfg", ""}, {"", "https://"},       {"", "search.example.org"},
  };
  for (const auto& typed : wrong) {
    // Settings, messages and refusals are reset in each round so that each typed pair is judged
    // alone.
    core::S().BannedListURL = "https://kept.example/banned.cfg";
    core::S().OnlineSearchURL = "https://kept.example";
    boxes.messages.clear();
    dialogs.onlineDialogRefusals.clear();
    OpenAndType({typed});
    EXPECT_EQ(core::S().BannedListURL, "https://kept.example/banned.cfg") << typed.bannedListUrl;
    EXPECT_EQ(core::S().OnlineSearchURL, "https://kept.example") << typed.onlineSearchUrl;
    ASSERT_EQ(dialogs.onlineDialogRefusals.size(), 1u) << "the dialog stays open";
    ASSERT_EQ(boxes.messages.size(), 1u);
    // The message quotes the banned-list text as typed when it is set, and otherwise the trimmed
    // search text.
    const std::string shown = typed.bannedListUrl.empty() ? core::Trim(typed.onlineSearchUrl) : typed.bannedListUrl;
    EXPECT_EQ(boxes.messages[0].text, NoAddressMessage(shown));
  }
}

TEST_F(ServicesDialogTest, CancelKeepsTheSettings) {
  core::S().BannedListURL = "https://kept.example/banned.cfg";
  // With no typed values the first call cancels.
  OpenAndType({});
  EXPECT_EQ(core::S().BannedListURL, "https://kept.example/banned.cfg");
}

}  // namespace
}  // namespace online
