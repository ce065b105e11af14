/*
 * Tests how typed text is turned into a Steam account. ReadProfileLink splits a community address
 * into its kind (profile number or custom name) and that part. AccountOfTypedWord turns any typed
 * word into an account id or an error without a network. The zvadd path through AddCustomLine
 * writes the account, not the address, into custom.cfg. The last two run in a ProgramTest fixture
 * with the key variable unset, so no lookup can reach the network.
 */
#include "checks/profile_link.h"

#include <cstdlib>

#include "checks/custom_entries.h"
#include "online/steam_web_api.h"
#include "support/program_fixture.h"

namespace checks {
namespace {

// One row: the text typed, the kind expected, and the number or custom name expected from it,
// which is empty whenever the kind is None.
struct LinkCase {
  const char* typed;
  LinkKind kind;
  const char* part;
};

// Lets gtest name a failing row by its typed text instead of dumping the struct's bytes.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.typed; }

class LinkCases : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkCases, ReadAsTheAddressOfAProfile) {
  const ProfileLink link = ReadProfileLink(GetParam().typed);
  EXPECT_EQ(link.kind, GetParam().kind);
  EXPECT_EQ(link.part, GetParam().part);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinkCases,
    ::testing::Values(
        LinkCase{"https://steamcommunity.com/profiles/76561197960290419", LinkKind::Profile, "76561197960290419"},
        LinkCase{"https://steamcommunity.com/profiles/76561197960290419/", LinkKind::Profile, "76561197960290419"},
        LinkCase{"http://steamcommunity.com/profiles/76561197960290419/", LinkKind::Profile, "76561197960290419"},
        LinkCase{"steamcommunity.com/profiles/76561197960290419", LinkKind::Profile, "76561197960290419"},
        LinkCase{"https://www.steamcommunity.com/profiles/76561197960290419/", LinkKind::Profile,
                 "76561197960290419"},
        LinkCase{"HTTPS://SteamCommunity.com/Profiles/76561197960290419", LinkKind::Profile, "76561197960290419"},
        LinkCase{"https://steamcommunity.com/id/bob_the_1st", LinkKind::Vanity, "bob_the_1st"},
        LinkCase{"https://steamcommunity.com/id/bob_the_1st/", LinkKind::Vanity, "bob_the_1st"},
        LinkCase{"steamcommunity.com/id/Bob-2", LinkKind::Vanity, "Bob-2"},
        // Not a profile's address: taken as the word it is.
        LinkCase{"https://steamcommunity.com/profiles/", LinkKind::None, ""},
        LinkCase{"https://steamcommunity.com/profiles//", LinkKind::None, ""},
        LinkCase{"https://steamcommunity.com/id/", LinkKind::None, ""},
        LinkCase{"https://steamcommunity.com/profiles/76561197960290419/friends", LinkKind::None, ""},
        LinkCase{"https://steamcommunity.com/profiles/76561197960290419//", LinkKind::None, ""},
        LinkCase{"https://steamcommunity.com/id/bob?l=german", LinkKind::None, ""},
        LinkCase{"https://steamcommunity.com/groups/cheaters", LinkKind::None, ""},
        LinkCase{"https://steamcommunity.com.evil.example/profiles/76561197960290419", LinkKind::None, ""},
        LinkCase{"https://evil.example/steamcommunity.com/profiles/76561197960290419", LinkKind::None, ""},
        LinkCase{"ftp://steamcommunity.com/profiles/76561197960290419", LinkKind::None, ""},
        LinkCase{"76561197960290419", LinkKind::None, ""}, LinkCase{"STEAM_0:1:12345", LinkKind::None, ""},
        LinkCase{"", LinkKind::None, ""}));

// One row: the text typed, the id expected and the error expected; in every row exactly one of the
// last two is non-empty.
struct AccountCase {
  const char* typed;
  const char* id;
  const char* error;
};

void PrintTo(const AccountCase& c, std::ostream* os) { *os << c.typed; }

// The program's state is fresh for each case: no key in the settings.
class AccountCases : public testing_support::ProgramTest, public ::testing::WithParamInterface<AccountCase> {};

// Without a network: a profile's address names its account, a custom name needs the key, other words stay.
TEST_P(AccountCases, WhatATypedWordNames) {
  // Clearing the environment variable as well keeps a key set in the shell that runs the tests
  // from letting the custom-name row reach the network.
  unsetenv(online::SteamApiKeyVariable);
  const TypedAccount account = AccountOfTypedWord(GetParam().typed);
  EXPECT_EQ(account.id, GetParam().id);
  EXPECT_EQ(account.error, GetParam().error);
  // No row sets stopped, whether it yields an id, an error or the word unchanged.
  EXPECT_FALSE(account.stopped);
}

// 64-bit id = 76561197960265728 + account, and account = 2·Z + Y for STEAM_0:Y:Z:
// 76561197960290419 − 76561197960265728 = 24691 = 2·12345 + 1, so STEAM_0:1:12345. The highest
// accepted is base + 4294967295, STEAM_0:1:2147483647; one past it or one below the base names
// nothing. Words that are not addresses come back unchanged, even ids in another spelling.
INSTANTIATE_TEST_SUITE_P(
    Table, AccountCases,
    ::testing::Values(
        AccountCase{"https://steamcommunity.com/profiles/76561197960290419/", "STEAM_0:1:12345", ""},
        AccountCase{"steamcommunity.com/profiles/76561197960265728", "STEAM_0:0:0", ""},
        AccountCase{"https://steamcommunity.com/profiles/76561202255233023", "STEAM_0:1:2147483647", ""},
        // Past the last account, before the first, a short number, a group's id: no account.
        AccountCase{"https://steamcommunity.com/profiles/76561202255233024", "",
                    "ERROR: https://steamcommunity.com/profiles/76561202255233024 names no Steam account !"},
        AccountCase{"https://steamcommunity.com/profiles/76561197960265727", "",
                    "ERROR: https://steamcommunity.com/profiles/76561197960265727 names no Steam account !"},
        AccountCase{"https://steamcommunity.com/profiles/123456", "",
                    "ERROR: https://steamcommunity.com/profiles/123456 names no Steam account !"},
        AccountCase{"https://steamcommunity.com/profiles/103582791429521412", "",
                    "ERROR: https://steamcommunity.com/profiles/103582791429521412 names no Steam account !"},
        AccountCase{"https://steamcommunity.com/profiles/bob", "",
                    "ERROR: https://steamcommunity.com/profiles/bob names no Steam account !"},
        AccountCase{"https://steamcommunity.com/id/bob/", "",
                    "ERROR: https://steamcommunity.com/id/bob/ needs a Steam Web API key to be read !"},
        AccountCase{"STEAM_1:1:12345", "STEAM_1:1:12345", ""}, AccountCase{"123456", "123456", ""},
        AccountCase{"Bob", "Bob", ""}));

// Each test starts with custom.cfg holding only its header line, so the file can be compared byte
// for byte after each add.
class ZvAddLinkTest : public testing_support::ProgramTest {
 protected:
  ZvAddLinkTest() {
    Use(calendar, pump, desktop, keyboard, logPane);
    unsetenv(online::SteamApiKeyVariable);
    dir.Write("custom.cfg", "// custom.cfg\r\n");
  }
  // Runs one zvadd text through AddCustomLine and returns the out.cfg lines it produced.
  std::vector<std::string> Add(const std::string& text) {
    std::vector<std::string> lines;
    AddCustomLine(text, lines);
    return lines;
  }
  // The five lines every reply is wrapped in: developer mode on, a blank echo, the [ZV] line, a
  // blank echo, developer mode off.
  static std::vector<std::string> Answer(const std::string& line) {
    return {"developer 1", "echo", "echo \"[ZV] " + line + "\"", "echo", "developer 0"};
  }
};

// The account is written, never the address: custom.cfg would cut its line at the address's "//".
TEST_F(ZvAddLinkTest, AProfilesAddressIsWrittenAsItsAccount) {
  // The name keeps its double space; only the address is replaced.
  EXPECT_EQ(Add("https://steamcommunity.com/profiles/76561197960290419/ Bob  the smurf"),
            Answer("Added line to custom.cfg."));
  // 76561197960265731 is base + 3, and account 3 = 2·1 + 1, so STEAM_0:1:1.
  EXPECT_EQ(Add("steamcommunity.com/profiles/76561197960265731 Ann"), Answer("Added line to custom.cfg."));
  // A blank line separates the header from the first entry, entries are joined with CRLF, and the
  // last one has no line end.
  EXPECT_EQ(dir.Read("custom.cfg"), "// custom.cfg\r\n\r\nSTEAM_0:1:12345 Bob  the smurf\r\nSTEAM_0:1:1 Ann");
}

TEST_F(ZvAddLinkTest, AddressesThatCannotBeReadAreRefusedAndNothingIsWritten) {
  const std::string noKey = "ERROR: https://steamcommunity.com/id/bob needs a Steam Web API key to be read !";
  EXPECT_EQ(Add("https://steamcommunity.com/id/bob Bob"), Answer(noKey));
  EXPECT_EQ(Add("https://steamcommunity.com/profiles/123 Bob"),
            Answer("ERROR: https://steamcommunity.com/profiles/123 names no Steam account !"));
  // Without a name the address is not even read.
  EXPECT_EQ(Add("https://steamcommunity.com/id/bob"), Answer("ERROR: Type zvadd ID NAME !"));
  // A name that begins with "//" counts as no name, so this address is refused before it is read.
  EXPECT_EQ(Add("https://steamcommunity.com/profiles/76561197960290419 // x"), Answer("ERROR: Type zvadd ID NAME !"));
  // After all four refusals the file still holds only its header.
  EXPECT_EQ(dir.Read("custom.cfg"), "// custom.cfg\r\n");
  // Each refusal also reaches the log pane once, in order, with the same text as the reply.
  EXPECT_EQ(logPane.lines, (std::vector<std::string>{noKey,
                                                     "ERROR: https://steamcommunity.com/profiles/123 names no Steam "
                                                     "account !",
                                                     "ERROR: Type zvadd ID NAME !", "ERROR: Type zvadd ID NAME !"}));
}

}  // namespace
}  // namespace checks
