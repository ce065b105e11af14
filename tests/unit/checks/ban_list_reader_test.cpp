/*
 * Tests ReadBanList, which turns a ban list's text into a BanListRead holding a problem code, a
 * file title and an index, and the index's lookups by status-table id (Find) and by account number
 * (FindAccount). Three formats are fed in: banid lines such as writeid leaves in banned.cfg,
 * custom lines of a Steam id followed by a comment, and a JSON object with a top-level players
 * array. Most cases go through ExpectList, which demands that the index hold exactly the expected
 * entries, with their reasons and kinds. Further tests cover what names nobody, what refuses the
 * whole text, the size limit, duplicates, reason cutting and shared reason storage.
 */
#include "checks/ban_list_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <ostream>
#include <string>
#include <vector>

namespace checks {
namespace {

// Bob's account, W = 24691, in every spelling a list or a status table may use.
const std::vector<std::string> kBobSpellings = {"STEAM_0:1:12345", "STEAM_1:1:12345", "[U:1:24691]",
                                                "76561197960290419", "steam_0:1:12345", "[u:1:24691]"};
// The spelling used for probes; its account is 2 × 12345 + 1 = 24691, the Y and Z parts of the id.
const std::string kBob = "STEAM_0:1:12345";
constexpr std::uint32_t kBobAccount = 24691;

// What a list says of one status-table id: its reason and kind, or nothing.
struct Listed {
  // The id as a status table would show it, passed to Find.
  std::string statusId;
  // Empty where the line had no comment or the JSON entry neither proof nor attributes.
  std::string reason;
  BanEntryKind kind;
};

// One list text and what its index must give back; ExpectList also checks that the entry count
// equals listed.size(), so listed must name every entry the text makes.
struct ListCase {
  const char* label;
  std::string content;
  std::vector<Listed> listed;             // and nobody else among the probes
  std::vector<std::string> unlisted = {};  // ids the list must not name
};

// Lets googletest show a failing parameter by its label rather than dumping the whole list text.
void PrintTo(const ListCase& c, std::ostream* out) { *out << c.label; }

// Puts a lookup result into one string so that a wrong reason or a wrong kind shows both sides in
// a single failure; the kind is printed as its underlying number.
std::string Describe(std::string_view statusId, std::optional<BanListHit> hit) {
  if (!hit) return std::string(statusId) + ": not listed";
  return std::string(statusId) + ": \"" + std::string(hit->reason) + "\" kind " +
         std::to_string(static_cast<int>(hit->kind));
}

// Stops at a wrong problem code first, because a refused text leaves an empty index and every
// later check would fail for the same reason.
void ExpectList(const ListCase& c) {
  const BanListRead read = ReadBanList(c.content);
  ASSERT_EQ(read.problem, BanListProblem::None);
  // Entries counts distinct ids, so a duplicate listing must not appear twice in listed.
  EXPECT_EQ(read.index.Entries(), c.listed.size());
  for (const Listed& listed : c.listed)
    EXPECT_EQ(Describe(listed.statusId, read.index.Find(listed.statusId)),
              Describe(listed.statusId, BanListHit{listed.reason, listed.kind}));
  // Probes that must miss, such as neighbouring texts of a WONID, ids the list spelled wrongly, or
  // the empty string.
  for (const std::string& id : c.unlisted) EXPECT_FALSE(read.index.Find(id).has_value()) << id;
}

class BanidLines : public ::testing::TestWithParam<ListCase> {};

TEST_P(BanidLines, NameTheirIdsWithTheirReasons) { ExpectList(GetParam()); }

// These cases show the banid rules: the command word is read without regard to case and blanks may
// be tabs; a ban time must stand before the id, though its value is not kept; a reason starts
// after the first "//" and is trimmed, with later slashes kept in it; a word after the id without
// slashes, such as kick, is no reason. A WONID matches only its own text ("0123" is not "123"),
// and 17 digits are accepted while 18 name nobody.
INSTANTIATE_TEST_SUITE_P(
    Read, BanidLines,
    ::testing::Values(
        ListCase{"AsWriteidWritesThem", "banid 0.0 STEAM_0:1:12345\r\n", {{kBob, "", BanEntryKind::Banid}}},
        ListCase{"Kick", "banid 0 STEAM_0:1:12345 kick\r\n", {{kBob, "", BanEntryKind::Banid}}},
        ListCase{"KickAndReason",
                 "banid 0 STEAM_0:1:12345 kick // wallhack\r\n",
                 {{kBob, "wallhack", BanEntryKind::Banid}}},
        ListCase{"ReasonTrimmedInnerBlanksKept",
                 "banid 0 STEAM_0:1:12345 //   aim \t bot  \r\n",
                 {{kBob, "aim \t bot", BanEntryKind::Banid}}},
        ListCase{"ReasonAfterTheFirstSlashes",
                 "banid 0 STEAM_0:1:12345 // see http://example.org/x // 2024\n",
                 {{kBob, "see http://example.org/x // 2024", BanEntryKind::Banid}}},
        ListCase{"CommentGluedToTheId", "banid 0 STEAM_0:1:12345//glued", {{kBob, "glued", BanEntryKind::Banid}}},
        ListCase{"CommandsWithoutCaseTabsAndBlanks",
                 "\t BANID\t30\t[U:1:24691]   KICK  \r\n",
                 {{kBob, "", BanEntryKind::Banid}}},
        ListCase{"AWordAfterTheIdIsNotPartOfIt",
                 "banid 0 STEAM_0:1:12345 forever\r\n",
                 {{kBob, "", BanEntryKind::Banid}}},
        ListCase{"WonidsByTheirText",
                 "banid 0.000 123456 // a WONID\r\nbanid 0 0123 // leading zero\r\n",
                 {{"123456", "a WONID", BanEntryKind::Banid}, {"0123", "leading zero", BanEntryKind::Banid}},
                 {"0123456", "123", "1234560"}},
        ListCase{"LongestWonid",
                 "banid 0 12345678901234567 // 17 digits\r\nbanid 0 123456789012345678 // 18 digits\r\n",
                 {{"12345678901234567", "17 digits", BanEntryKind::Banid}},
                 {"123456789012345678"}},
        ListCase{"LfCrLfAndNoLastLineEnd",
                 "banid 0 [U:1:1] // a\nbanid 0 [U:1:2] // b\r\nbanid 0 [U:1:3] // c",
                 {{"[U:1:1]", "a", BanEntryKind::Banid},
                  {"[U:1:2]", "b", BanEntryKind::Banid},
                  {"[U:1:3]", "c", BanEntryKind::Banid}}},
        ListCase{"NamingNobody",
                 "banid STEAM_0:1:12345\r\nbanid 0 STEAM_ID_PENDING // new\r\nbanid 0 HLTV\r\nbanid 0 BOT kick\r\n"
                 "banid 0 #12\r\nbanid 0 // nobody\r\nbanid\r\nbanid 0 STEAM_0:2:5\r\nbanid 0 [U:1:4294967296]\r\n",
                 {},
                 {kBob, "STEAM_ID_PENDING", "HLTV", "BOT", "#12", "STEAM_0:2:5", "[U:1:4294967296]", ""}}),
    [](const auto& info) { return std::string(info.param.label); });

// Custom lines are a Steam id and a comment; the whole rest of the line is the reason unless "//"
// cuts it.
class CustomLines : public ::testing::TestWithParam<ListCase> {};

TEST_P(CustomLines, NameSteamIdsWithTheirComments) { ExpectList(GetParam()); }

// A custom line needs both a Steam id and a comment: a bare id, a WONID or a placeholder such as
// BOT names nobody, and page text between valid lines is passed over without refusing the list.
INSTANTIATE_TEST_SUITE_P(
    Read, CustomLines,
    ::testing::Values(
        ListCase{"Entry", "STEAM_0:1:12345 smurf of Bob\r\n", {{kBob, "smurf of Bob", BanEntryKind::Custom}}},
        ListCase{"CommentCutAtSlashes",
                 "  [U:1:24691]   wallhack // seen 2003\r\n",
                 {{kBob, "wallhack", BanEntryKind::Custom}}},
        ListCase{"WithoutCommentNamesNobody",
                 "STEAM_0:1:12345\r\n76561197960290419 // only a comment\r\n[U:1:1] ann\r\n",
                 {{"[U:1:1]", "ann", BanEntryKind::Custom}},
                 {kBob}},
        ListCase{"WonidsAndPlaceholdersNameNobody",
                 "123456 an old WONID\r\nSTEAM_ID_LAN everybody on a LAN\r\nBOT a bot\r\n[U:1:1] ann\r\n",
                 {{"[U:1:1]", "ann", BanEntryKind::Custom}},
                 {"123456", "STEAM_ID_LAN", "BOT"}},
        ListCase{"BesideBanidLinesAndPageText",
                 "<html>\r\nbanid 0 [U:1:1] // ann\r\n[U:1:2] bea\r\n404 Not Found\r\n",
                 {{"[U:1:1]", "ann", BanEntryKind::Banid}, {"[U:1:2]", "bea", BanEntryKind::Custom}},
                 {"404"}}),
    [](const auto& info) { return std::string(info.param.label); });

// Six list spellings in two line forms, each probed with all six status spellings: 6 × 2 lists and
// 72 lookups that must hit the same one entry.
TEST(BanListIdsTest, EveryListSpellingMatchesEveryStatusSpelling) {
  for (const std::string& listed : kBobSpellings) {
    // The same reason "x" comes once as a banid comment and once as a custom comment.
    for (const std::string& line : {"banid 0 " + listed + " // x", listed + " x"}) {
      const BanListRead read = ReadBanList(line + "\r\n");
      ASSERT_EQ(read.problem, BanListProblem::None) << line;
      EXPECT_EQ(read.index.Entries(), 1u) << line;
      for (const std::string& status : kBobSpellings) {
        const auto hit = read.index.Find(status);
        ASSERT_TRUE(hit.has_value()) << line << " / " << status;
        EXPECT_EQ(hit->reason, "x");
      }
      // The number lookup must agree with the text lookups for the same account.
      EXPECT_TRUE(read.index.FindAccount(kBobAccount).has_value()) << line;
      // The neighbouring accounts, in the spellings that differ from Bob's in one place.
      for (const char* other : {"STEAM_0:0:12345", "STEAM_0:1:12344", "[U:1:24690]", "[U:1:24692]",
                                       "76561197960290418", "STEAM_2:1:12345"})
        EXPECT_FALSE(read.index.Find(other).has_value()) << line << " / " << other;
      // Account numbers one below and one above must miss, so the match is by exact account and
      // not by a nearby key.
      EXPECT_FALSE(read.index.FindAccount(kBobAccount - 1).has_value());
      EXPECT_FALSE(read.index.FindAccount(kBobAccount + 1).has_value());
    }
  }
}

// Placeholders, a slot number and the empty string are no accounts, and lookups of them must miss
// rather than fall on some entry.
TEST(BanListIdsTest, StatusIdsThatNameNobodyAreNeverFound) {
  // A list that holds these texts as ids: none of them is an account or a WONID.
  const BanListRead read = ReadBanList(
      "banid 0 STEAM_ID_LAN\r\nbanid 0 BOT\r\nbanid 0 HLTV\r\nbanid 0 UNKNOWN\r\nbanid 0 #5\r\nbanid 0 [U:1:0]\r\n");
  ASSERT_EQ(read.problem, BanListProblem::None);
  // Of the six lines only [U:1:0] names an account, account 0; the others add nothing.
  EXPECT_EQ(read.index.Entries(), 1u);
  // A leading blank or a padded number is not read as [U:1:0], so Find does no trimming and
  // refuses leading zeros in the account part.
  for (const char* id : {"", "STEAM_ID_LAN", "BOT", "HLTV", "UNKNOWN", "#5", " [U:1:0]", "[U:1:00]"})
    EXPECT_FALSE(read.index.Find(id).has_value()) << id;
  // Account 0 in the older spelling is STEAM_0:0:0, since 2 × 0 + 0 = 0.
  EXPECT_TRUE(read.index.Find("STEAM_0:0:0").has_value());
  EXPECT_TRUE(read.index.FindAccount(0).has_value());
}

// Whatever order a long list comes in, every entry is found with its own reason and nothing beside them.
TEST(BanListIdsTest, ThousandsOfEntriesOverTheWholeRangeInAnyOrder) {
  // A multiplication by an odd number maps the 32-bit numbers one to one: accounts in no order, high and low.
  std::vector<std::uint32_t> accounts = {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu};
  // Adds 5000 more accounts; i = 0 gives account 0, and the three fixed values sit at the top, the
  // middle and just below it.
  for (std::uint32_t i = 0; i < 5000; ++i) accounts.push_back(i * 2654435761u);
  std::string list;
  // Each reason carries its account number, so a lookup landing on the wrong entry shows at once.
  for (std::uint32_t w : accounts) list += "banid 0 [U:1:" + std::to_string(w) + "] // r" + std::to_string(w) + "\n";
  // A WONID spelled with the same digits as the highest account: WONIDs and accounts are kept
  // apart, which is why the expected count is accounts.size() + 1.
  list += "banid 0 4294967295 // a WONID that is the last account's number\n";
  const BanListRead read = ReadBanList(list);
  ASSERT_EQ(read.problem, BanListProblem::None);
  EXPECT_EQ(read.index.Entries(), accounts.size() + 1);
  // Lets the neighbour check tell a neighbour that is listed itself from one that is not.
  const std::set<std::uint32_t> listed(accounts.begin(), accounts.end());
  for (std::uint32_t w : accounts) {
    const auto hit = read.index.FindAccount(w);
    ASSERT_TRUE(hit.has_value()) << w;
    EXPECT_EQ(hit->reason, "r" + std::to_string(w));
    // The arithmetic wraps in 32 bits: for w = 0xFFFFFFFF, w + 1 is 0, which i = 0 lists, so that
    // neighbour must be found; for w = 0, w - 1 is 0xFFFFFFFF, also listed.
    for (std::uint32_t beside : {w - 1, w + 1})
      EXPECT_EQ(read.index.FindAccount(beside).has_value(), listed.count(beside) == 1) << beside;
  }
  // Looked up as text, the digits find the WONID entry with its own reason.
  EXPECT_EQ(read.index.Find("4294967295")->reason, "a WONID that is the last account's number");
  // STEAM_0:1:2147483647 is account 2 × 2147483647 + 1 = 4294967295, so it finds the account entry
  // and not the WONID of the same digits.
  EXPECT_EQ(read.index.Find("STEAM_0:1:2147483647")->reason, "r4294967295");
}

// Comments, blank lines, addip and the writeid and writeip commands in mixed case: lines a ban
// file may hold that the reader passes over without refusing the text.
const std::string kSkippedLines =
    "// banned.cfg written by writeid\r\n\r\n   \t\r\naddip 0.0 192.168.0.1\r\nwriteid\r\nWriteIP\r\n"
    "  // indented comment\r\n";

// Shared by the valid-but-empty cases and the refused ones; only the label and text are needed
// since both expect an empty index.
struct EmptyCase {
  const char* label;
  std::string content;
};

void PrintTo(const EmptyCase& c, std::ostream* out) { *out << c.label; }

class EmptyLists : public ::testing::TestWithParam<EmptyCase> {};

// A list naming nobody is still a list: problem None, no entries, and lookups miss.
TEST_P(EmptyLists, AreValidListsOfNobody) {
  const BanListRead read = ReadBanList(GetParam().content);
  EXPECT_EQ(read.problem, BanListProblem::None);
  EXPECT_EQ(read.index.Entries(), 0u);
  EXPECT_FALSE(read.index.Find(kBob).has_value());
}

// In the last case neither entry names anyone, a WONID as a string and a small number, yet the
// list is not refused.
INSTANTIATE_TEST_SUITE_P(Read, EmptyLists,
                         ::testing::Values(EmptyCase{"NoBytes", ""}, EmptyCase{"ByteOrderMarkOnly", "\xEF\xBB\xBF"},
                                           EmptyCase{"BlankLines", "\r\n\n \t\r\n"},
                                           EmptyCase{"SkippedLinesOnly", kSkippedLines},
                                           EmptyCase{"PlaceholdersOnly",
                                                     kSkippedLines + "banid 0 STEAM_ID_PENDING\r\nBOT a bot\r\n"},
                                           EmptyCase{"JsonWithoutPlayers", "{\"players\":[]}"},
                                           EmptyCase{"JsonWhoseEntriesNameNobody",
                                                     "{\"players\":[{\"steamid\":\"123456\"},{\"steamid\":5}]}"}),
                         [](const auto& info) { return std::string(info.param.label); });

// Skipped lines before and after one entry change neither its count nor its reason.
TEST(BanListReadTest, SkippedLinesAroundEntriesAddNothing) {
  const BanListRead read = ReadBanList(kSkippedLines + "banid 0 STEAM_0:1:12345 // x\r\n" + kSkippedLines);
  ASSERT_EQ(read.problem, BanListProblem::None);
  EXPECT_EQ(read.index.Entries(), 1u);
  EXPECT_EQ(read.index.Find(kBob)->reason, "x");
  // The address on the addip line never becomes an id.
  EXPECT_FALSE(read.index.Find("192.168.0.1").has_value());
}

class NotLists : public ::testing::TestWithParam<EmptyCase> {};

// A refused text keeps nothing: no entries and no title, even when a JSON file_info title would be
// there.
TEST_P(NotLists, AreRefused) {
  const BanListRead read = ReadBanList(GetParam().content);
  EXPECT_EQ(read.problem, BanListProblem::NotAList);
  EXPECT_EQ(read.index.Entries(), 0u);
  EXPECT_EQ(read.fileTitle, "");
}

// The banid line stands inside an HTML comment, not at the start of a line, so it names nobody and
// the text is refused as a page.
const std::string kHtmlPage =
    "<!DOCTYPE html>\r\n<html>\r\n<head><title>Ban list</title></head>\r\n<body>\r\n"
    "<!-- banid 0 STEAM_0:1:12345 -->\r\n<p>Moved.</p>\r\n</body>\r\n</html>\r\n";

// Refused: markup, page text and a file of only WONID custom lines, where no line counts as a list
// line. JSON is refused when the top is not an object with its own players array, when players is
// not an array, when the text is cut or followed by more text, or when a string holds bytes that
// are not UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Read, NotLists,
    ::testing::Values(
        EmptyCase{"HtmlPage", kHtmlPage},
        EmptyCase{"MinifiedHtmlOnOneLine",
                  "<!DOCTYPE html><html lang=\"en\"><head><title>Sign in</title></head><body></body></html>"},
        EmptyCase{"LoginPage",
                  "\xEF\xBB\xBF<html><body>\n<form action=\"/login\" method=\"post\">\n"
                  "User name <input name=\"user\">\nPassword <input type=\"password\" name=\"pass\">\n"
                  "</form></body></html>\n"},
        EmptyCase{"NotFoundText", "404 Not Found\r\n"},
        EmptyCase{"PlainText", "The service is down for maintenance.\nPlease come back later.\n"},
        EmptyCase{"OldWonidCustomList", "123456 aimbot\r\n654321 wallhack\r\n"},
        EmptyCase{"JsonErrorObject", "{\"error\":{\"code\":404,\"message\":\"Not Found\"}}"},
        EmptyCase{"JsonPlayersNotAnArray", "{\"players\":{\"steamid\":\"[U:1:24691]\"}}"},
        EmptyCase{"JsonPlayersOnlyInsideAnotherMember", "{\"data\":{\"players\":[{\"steamid\":\"[U:1:24691]\"}]}}"},
        EmptyCase{"JsonCut", "{\"players\":[{\"steamid\":\"[U:1:24691]\"},{\"steamid\":\"[U:1:"},
        EmptyCase{"JsonWithTrailingText", "{\"players\":[{\"steamid\":\"[U:1:24691]\"}]} <html>"},
        EmptyCase{"JsonTitleButNoPlayers", "{\"file_info\":{\"title\":\"Broken\"}}"},
        EmptyCase{"JsonArrayAtTheTop", "[{\"steamid\":\"[U:1:24691]\"}]"},
        EmptyCase{"JsonBadUtf8", "{\"players\":[],\"x\":\"\xFF\"}"},
        EmptyCase{"OpeningBraceOnly", "  \r\n{"}),
    [](const auto& info) { return std::string(info.param.label); });

// A banid line, then "//" and 'x' filling up to exactly kMaxBanListBytes, so the filler is one
// long comment line and the text still holds one entry.
TEST(BanListReadTest, LargerThan64MiBIsRefusedAnd64MiBIsRead) {
  std::string content = "banid 0 STEAM_0:1:12345 // x\r\n//";
  content.resize(kMaxBanListBytes, 'x');
  const BanListRead whole = ReadBanList(content);
  EXPECT_EQ(whole.problem, BanListProblem::None);
  EXPECT_EQ(whole.index.Entries(), 1u);
  // One byte over the limit refuses the whole text, and its entry is not kept.
  content.push_back('\n');
  const BanListRead over = ReadBanList(content);
  EXPECT_EQ(over.problem, BanListProblem::TooLarge);
  EXPECT_EQ(over.index.Entries(), 0u);
}

// The JSON player list: "steamid" in each form it comes in, reasons and kinds from proof and attributes.
class JsonLists : public ::testing::TestWithParam<ListCase> {};

TEST_P(JsonLists, NameTheirPlayers) { ExpectList(GetParam()); }

// In SteamIdForms the 64-bit id may come as a JSON number or a string; STEAM_1:1:1 is account 2 ×
// 1 + 1 = 3 and [U:1:4] is probed as STEAM_0:0:2. A reason is the first proof that is not blank,
// trimmed; without one it is the attributes joined by ", ". The kind is JsonCheater only for the
// exact attribute "cheater"; null members count as left out, members under unknown keys are never
// read as players, and a second players array is read as well.
INSTANTIATE_TEST_SUITE_P(
    Read, JsonLists,
    ::testing::Values(
        ListCase{"FullEntry",
                 R"({"$schema":"https://example.org/playerlist.schema.json",
                     "file_info":{"authors":["a","b"],"title":"Community list","description":"d",
                                  "update_url":"https://example.org/list.json"},
                     "players":[{"steamid":"[U:1:24691]","attributes":["cheater","racist"],
                                 "proof":["aimbot on 2fort","demo 12"],
                                 "last_seen":{"player_name":"Bob","time":1700000000}}]})",
                 {{kBob, "aimbot on 2fort", BanEntryKind::JsonCheater}}},
        ListCase{"SteamIdForms",
                 R"({"players":[{"steamid":76561197960265729,"attributes":["cheater"]},
                                {"steamid":"76561197960265730","attributes":["cheater"]},
                                {"steamid":"STEAM_1:1:1","attributes":["cheater"]},
                                {"steamid":"[U:1:4]","attributes":["cheater"]}]})",
                 {{"[U:1:1]", "cheater", BanEntryKind::JsonCheater},
                  {"STEAM_0:0:1", "cheater", BanEntryKind::JsonCheater},
                  {"76561197960265731", "cheater", BanEntryKind::JsonCheater},
                  {"STEAM_0:0:2", "cheater", BanEntryKind::JsonCheater}}},
        ListCase{"AttributesJoinedWhenNoProof",
                 R"({"players":[{"steamid":"[U:1:1]","attributes":["suspicious","exploiter"]},
                                {"steamid":"[U:1:2]","attributes":["racist"],"proof":[]},
                                {"steamid":"[U:1:3]","attributes":["cheater"],"proof":["", "  "]},
                                {"steamid":"[U:1:4]"}]})",
                 {{"[U:1:1]", "suspicious, exploiter", BanEntryKind::JsonOther},
                  {"[U:1:2]", "racist", BanEntryKind::JsonOther},
                  {"[U:1:3]", "cheater", BanEntryKind::JsonCheater},
                  {"[U:1:4]", "", BanEntryKind::JsonOther}}},
        ListCase{"CheaterOnlyWhenSpelledSo",
                 R"({"players":[{"steamid":"[U:1:1]","attributes":["Cheater"]},
                                {"steamid":"[U:1:2]","attributes":["cheaters","suspicious"]}]})",
                 {{"[U:1:1]", "Cheater", BanEntryKind::JsonOther},
                  {"[U:1:2]", "cheaters, suspicious", BanEntryKind::JsonOther}}},
        ListCase{"FirstProofThatIsNotBlank",
                 R"({"players":[{"proof":[" ","  seen aiming \n","later"],"steamid":"[U:1:1]"}]})",
                 {{"[U:1:1]", "seen aiming", BanEntryKind::JsonOther}}},
        ListCase{"EscapesDecoded",
                 R"({"players":[{"steamid":"[U:1:1]","proof":["Ren\u00e9 \"quoted\"; echo"]}]})",
                 {{"[U:1:1]", "Ren\xC3\xA9 \"quoted\"; echo", BanEntryKind::JsonOther}}},
        ListCase{"UnknownMembersAtAnyDepth",
                 R"({"players":[{"steamid":"[U:1:1]","extra":{"steamid":"[U:1:9]","players":[{"steamid":"[U:1:8]"}]},
                                 "last_seen":{"player_name":"A","time":1,"map":{"name":"x"}},"attributes":["cheater"],
                                 "notes":[[["deep"]]]}],
                     "other":{"players":[{"steamid":"[U:1:7]"}]},"version":3})",
                 {{"[U:1:1]", "cheater", BanEntryKind::JsonCheater}},
                 {"[U:1:9]", "[U:1:8]", "[U:1:7]"}},
        ListCase{"NullMembersStandForLeftOut",
                 R"({"players":[{"steamid":"[U:1:1]","attributes":null,"proof":null,"last_seen":null},
                                {"steamid":"[U:1:2]","last_seen":{"player_name":null,"time":null}},
                                {"steamid":"[U:1:3]","last_seen":{"time":1.5e9}}]})",
                 {{"[U:1:1]", "", BanEntryKind::JsonOther},
                  {"[U:1:2]", "", BanEntryKind::JsonOther},
                  {"[U:1:3]", "", BanEntryKind::JsonOther}}},
        ListCase{"BlanksAndByteOrderMarkBeforeTheBrace",
                 "\xEF\xBB\xBF \r\n\t{\"players\":[{\"steamid\":\"[U:1:24691]\",\"proof\":[\"x\"]}]}\r\n",
                 {{kBob, "x", BanEntryKind::JsonOther}}},
        ListCase{"TwoPlayersArrays",
                 R"({"players":[{"steamid":"[U:1:1]"}],"players":[{"steamid":"[U:1:2]"}]})",
                 {{"[U:1:1]", "", BanEntryKind::JsonOther}, {"[U:1:2]", "", BanEntryKind::JsonOther}}}),
    [](const auto& info) { return std::string(info.param.label); });

// An entry of the wrong shape is left out, and only it: the entry after it is still read.
class JsonWrongEntries : public ::testing::TestWithParam<const char*> {};

// The wrong entry comes before a valid one; one entry in all and no Bob prove that it added
// nothing, and "after" proves reading went on past it.
TEST_P(JsonWrongEntries, AreSkippedAndTheListIsRead) {
  const std::string content =
      std::string(R"({"players":[)") + GetParam() + R"(,{"steamid":"[U:1:1]","proof":["after"]}]})";
  const BanListRead read = ReadBanList(content);
  ASSERT_EQ(read.problem, BanListProblem::None) << content;
  EXPECT_EQ(read.index.Entries(), 1u) << content;
  EXPECT_FALSE(read.index.Find(kBob).has_value()) << content;
  EXPECT_EQ(read.index.Find("[U:1:1]")->reason, "after");
}

// Wrong shapes: attributes or proof not an array of strings, a last_seen of the wrong shape, a
// steamid missing, null, nested, or a number that is an account, negative, or written with a
// fraction or exponent, a WONID or placeholder as steamid, a padded steamid, and entries that are
// not objects.
INSTANTIATE_TEST_SUITE_P(
    Read, JsonWrongEntries,
    ::testing::Values(R"({"steamid":"[U:1:24691]","attributes":"cheater"})",
                      R"({"steamid":"[U:1:24691]","attributes":["cheater",1]})",
                      R"({"steamid":"[U:1:24691]","attributes":[["cheater"]]})",
                      R"({"steamid":"[U:1:24691]","attributes":{"cheater":true}})",
                      R"({"steamid":"[U:1:24691]","proof":"seen"})", R"({"steamid":"[U:1:24691]","proof":[{"a":1}]})",
                      R"({"steamid":"[U:1:24691]","proof":[null]})", R"({"steamid":"[U:1:24691]","last_seen":5})",
                      R"({"steamid":"[U:1:24691]","last_seen":["Bob",1]})",
                      R"({"steamid":"[U:1:24691]","last_seen":{"player_name":5}})",
                      R"({"steamid":"[U:1:24691]","last_seen":{"time":"yesterday"}})",
                      R"({"steamid":"[U:1:24691]","last_seen":{"time":{}}})", R"({"attributes":["cheater"]})",
                      R"({"steamid":true})", R"({"steamid":null})", R"({"steamid":["[U:1:24691]"]})",
                      R"({"steamid":{"id":"[U:1:24691]"}})", R"({"steamid":24691})", R"({"steamid":-76561197960290419})",
                      R"({"steamid":7.6561197960290419e16})", R"({"steamid":76561197960290419.0})",
                      R"({"steamid":"123456"})", R"({"steamid":"STEAM_ID_PENDING"})", R"({"steamid":" [U:1:24691]"})",
                      R"("[U:1:24691]")", R"(76561197960290419)", R"(["[U:1:24691]"])", R"(null)"));

// The title comes only from a top-level file_info object whose title is a string; it is trimmed,
// the first file_info wins over a later one, and text lists have no title.
TEST(BanListJsonTest, TitleOfTheFileInfo) {
  struct TitleCase {
    std::string content;
    std::string title;
  };
  const TitleCase cases[] = {
      {R"({"file_info":{"title":"  Community list \r\n"},"players":[]})", "Community list"},
      {R"({"players":[],"file_info":{"authors":["x"],"title":"Last member"}})", "Last member"},
      {R"({"players":[],"file_info":{"title":"First"},"file_info":{"title":"Second"}})", "First"},
      {R"({"players":[],"file_info":{"title":5}})", ""},
      {R"({"players":[],"file_info":"Title"})", ""},
      {R"({"players":[],"title":"Not in file_info"})", ""},
      {R"({"players":[{"steamid":"[U:1:1]","file_info":{"title":"In an entry"}}]})", ""},
      {"banid 0 [U:1:1]\r\n// title Not JSON\r\n", ""},
  };
  // Every case is a valid list, so the title check never meets a refused text.
  for (const TitleCase& c : cases) {
    const BanListRead read = ReadBanList(c.content);
    EXPECT_EQ(read.problem, BanListProblem::None) << c.content;
    EXPECT_EQ(read.fileTitle, c.title) << c.content;
  }
}

// The same account listed more than once is one entry with the reason of its first listing; it may make a
// vote target when any of its listings may.
TEST(BanListDuplicatesTest, OneEntryFirstReasonVotableKindWins) {
  // The kinds decide both reason and kind: in JsonSuspiciousThenCheater the reason "odd" comes
  // from the first listing while the kind turns JsonCheater from the second, since that one is
  // votable. 0123456 and 123456 are two WONIDs, as WONIDs match by text, and an entry skipped for
  // its shape does not count as a first listing.
  const ListCase cases[] = {
      {"BanidTwice",
       "banid 0 STEAM_0:1:12345 // first\r\nbanid 0 [U:1:24691] // second\r\n",
       {{kBob, "first", BanEntryKind::Banid}}},
      {"CustomThenBanid",
       "76561197960290419 custom first\r\nbanid 0 STEAM_1:1:12345 // banid second\r\n",
       {{kBob, "custom first", BanEntryKind::Custom}}},
      {"SameWonidTwiceButNotItsLeadingZeroForm",
       "banid 0 123456 // a\r\nbanid 0 0123456 // b\r\nbanid 0 123456 // c\r\n",
       {{"123456", "a", BanEntryKind::Banid}, {"0123456", "b", BanEntryKind::Banid}}},
      {"JsonSuspiciousThenCheater",
       R"({"players":[{"steamid":"[U:1:24691]","attributes":["suspicious"],"proof":["odd"]},
                      {"steamid":"76561197960290419","attributes":["cheater"],"proof":["aimbot"]}]})",
       {{kBob, "odd", BanEntryKind::JsonCheater}}},
      {"JsonCheaterThenSuspicious",
       R"({"players":[{"steamid":"[U:1:24691]","attributes":["cheater"]},
                      {"steamid":"[U:1:24691]","attributes":["suspicious"]}]})",
       {{kBob, "cheater", BanEntryKind::JsonCheater}}},
      {"JsonNeverCheater",
       R"({"players":[{"steamid":"[U:1:24691]","attributes":["racist"]},
                      {"steamid":"[U:1:24691]","attributes":["exploiter"]}]})",
       {{kBob, "racist", BanEntryKind::JsonOther}}},
      {"SkippedEntryDoesNotCount",
       R"({"players":[{"steamid":"[U:1:24691]","attributes":"cheater"},
                      {"steamid":"[U:1:24691]","attributes":["racist"]}]})",
       {{kBob, "racist", BanEntryKind::JsonOther}}},
  };
  // SCOPED_TRACE names the case in each failure, as these are not parameterised tests.
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.label);
    ExpectList(c);
  }
}

// Only JsonOther is not votable; every banid, custom and cheater entry is.
TEST(BanListKindTest, OnlyJsonEntriesWithoutCheaterMayNotVote) {
  EXPECT_TRUE(IsVotable(BanEntryKind::Banid));
  EXPECT_TRUE(IsVotable(BanEntryKind::Custom));
  EXPECT_TRUE(IsVotable(BanEntryKind::JsonCheater));
  EXPECT_FALSE(IsVotable(BanEntryKind::JsonOther));
}

// A reason as written in the list and as the index must return it, tried in both line forms.
struct ReasonCase {
  const char* label;
  std::string reason;    // as the list holds it
  std::string expected;  // as the index gives it
};

void PrintTo(const ReasonCase& c, std::ostream* out) { *out << c.label; }

class Reasons : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(Reasons, KeptAsBytesAndCutAt200) {
  const ReasonCase& c = GetParam();
  for (const std::string& content :
       {"banid 0 [U:1:1] // " + c.reason + "\r\n", "[U:1:1] " + c.reason + "\r\n"}) {
    const BanListRead read = ReadBanList(content);
    ASSERT_EQ(read.problem, BanListProblem::None);
    EXPECT_EQ(read.index.Find("[U:1:1]")->reason, c.expected) << content;
  }
}

// The cut is 200 bytes and never splits a UTF-8 sequence: 198 bytes plus a three-byte sequence
// would end at 201, so the sequence is dropped and 198 remain; 197 + 3 = 200 fits and is kept, as
// is 196 + 4. Bytes that are not UTF-8 are kept as they are and cut plainly at 200, and quotes,
// semicolons and control bytes pass unchanged.
INSTANTIATE_TEST_SUITE_P(
    Read, Reasons,
    ::testing::Values(ReasonCase{"Exactly200", std::string(200, 'a'), std::string(200, 'a')},
                      ReasonCase{"Longer", std::string(250, 'a') + "z", std::string(200, 'a')},
                      ReasonCase{"Utf8SequenceAcrossTheCutIsLeftOut", std::string(198, 'a') + "\xE2\x82\xAC" + "bc",
                                 std::string(198, 'a')},
                      ReasonCase{"FourByteSequenceAcrossTheCutIsLeftOut",
                                 std::string(197, 'a') + "\xF0\x9F\x98\x80" + "bc", std::string(197, 'a')},
                      ReasonCase{"FourByteSequenceEndingAtTheCutIsKept",
                                 std::string(196, 'a') + "\xF0\x9F\x98\x80" + "bc",
                                 std::string(196, 'a') + "\xF0\x9F\x98\x80"},
                      ReasonCase{"Utf8SequenceEndingAtTheCutIsKept", std::string(197, 'a') + "\xE2\x82\xAC" + "bc",
                                 std::string(197, 'a') + "\xE2\x82\xAC"},
                      ReasonCase{"Latin1BytesAsTheyAre", "Ren\xE9 \xA7 \x80\x80", "Ren\xE9 \xA7 \x80\x80"},
                      ReasonCase{"NotUtf8CutAt200", std::string(300, '\x80'), std::string(200, '\x80')},
                      ReasonCase{"QuotesSemicolonsAndControlsStay", "\"; quit; echo \"\x01x",
                                 "\"; quit; echo \"\x01x"}),
    [](const auto& info) { return std::string(info.param.label); });

// A 300-byte proof is cut to 200; the joined attributes take 150 + 2 + 48 = 200 bytes, so the
// second attribute ends after 48 bytes and "cheater" falls past the cut.
TEST(BanListReasonsTest, JsonReasonsAreCutToo) {
  const BanListRead read = ReadBanList(R"({"players":[{"steamid":"[U:1:1]","proof":[")" + std::string(300, 'p') +
                                       R"("]},{"steamid":"[U:1:2]","attributes":[")" + std::string(150, 'a') +
                                       R"(",")" + std::string(150, 'b') + R"(","cheater"]}]})");
  ASSERT_EQ(read.problem, BanListProblem::None);
  EXPECT_EQ(read.index.Find("[U:1:1]")->reason, std::string(300, 'p').substr(0, 200));
  const auto joined = read.index.Find("[U:1:2]");
  EXPECT_EQ(joined->reason, std::string(150, 'a') + ", " + std::string(48, 'b'));
  // The kind is taken from all attributes, even those that did not fit into the reason.
  EXPECT_EQ(joined->kind, BanEntryKind::JsonCheater);  // read past the cut
}

// Equal reasons share one stored copy, shown by equal data() pointers; a reason one byte shorter,
// or one equal in length and in its ends but different between, has storage of its own.
TEST(BanListReasonsTest, EqualReasonsAreKeptOnce) {
  const BanListRead read =
      ReadBanList("banid 0 [U:1:1] // Banned by console\r\nbanid 0 [U:1:2] // Banned by console\r\n"
                  "[U:1:3] Banned by console\r\nbanid 0 [U:1:4] // Banned by consol\r\n"
                  // The same length, first and last bytes: told apart by the bytes between.
                  "banid 0 [U:1:5] // Banned by console 2024-01-05\r\nbanid 0 [U:1:6] // Banned by console 2024-01-05\r\n"
                  "banid 0 [U:1:7] // Banned by control 2024-01-05\r\n");
  ASSERT_EQ(read.problem, BanListProblem::None);
  const char* first = read.index.Find("[U:1:1]")->reason.data();
  EXPECT_EQ(read.index.Find("[U:1:2]")->reason.data(), first);
  // A custom comment with the same text shares the copy made for a banid comment.
  EXPECT_EQ(read.index.Find("[U:1:3]")->reason.data(), first);
  EXPECT_NE(read.index.Find("[U:1:4]")->reason.data(), first);
  EXPECT_EQ(read.index.Find("[U:1:4]")->reason, "Banned by consol");
  EXPECT_EQ(read.index.Find("[U:1:6]")->reason.data(), read.index.Find("[U:1:5]")->reason.data());
  EXPECT_EQ(read.index.Find("[U:1:7]")->reason, "Banned by control 2024-01-05");
}

// The index is taken on a worker thread from a buffer that is then dropped; it must hold its own copies.
// (The sanitizers catch a view into the dropped buffer.)
TEST(BanListReadTest, IndexOutlivesTheContentAndSurvivesAMove) {
  // The buffer is overwritten with '#' and freed before any lookup, so a reason that pointed into
  // it would read '#' or freed memory instead of its text.
  auto content = std::make_unique<std::string>(
      "banid 0 STEAM_0:1:12345 // wallhack\r\n{\"x\":1}\r\n[U:1:1] ann\r\n");
  BanListRead read = ReadBanList(*content);
  std::fill(content->begin(), content->end(), '#');
  content.reset();
  // Moving the index must carry its own copies of ids and reasons along.
  const BanListIndex moved = std::move(read.index);
  const auto hit = moved.Find(kBob);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->reason, "wallhack");
  EXPECT_EQ(moved.Find("[U:1:1]")->reason, "ann");
  // MemoryBytes reports something for a non-empty index.
  EXPECT_GT(moved.MemoryBytes(), 0u);
}

// The title or host is quoted into the message; None gives an empty text, so a caller can show it
// only when it is not empty.
TEST(BanListProblemTextTest, ExactTexts) {
  EXPECT_EQ(BanListProblemText(BanListProblem::NotAList, "Community list"),
            "ERROR: \"Community list\" is not a ban list !");
  EXPECT_EQ(BanListProblemText(BanListProblem::TooLarge, "example.org"),
            "ERROR: \"example.org\" is larger than 64 MiB !");
  EXPECT_EQ(BanListProblemText(BanListProblem::None, "x"), "");
}

}  // namespace
}  // namespace checks
